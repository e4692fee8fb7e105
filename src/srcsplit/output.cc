/*
 * Gathers token lines in one shared buffer and writes them out when the next piece does not fit,
 * on a flush, or after each line in line mode. The header's inline helpers and the slow paths here
 * advance the same used count, so lines keep their order. Reports bypass the buffer.
 */
#include "output.h"

#include <unistd.h>

#include "terminal.h"
#include "write_all.h"

output_state output;

void output_init(const char *program, int fd, int report_fd) {
  output.used = 0;
  output.fd = fd;
  output.report_fd = report_fd;
  output.program = program ? program : "srcsplit";
  output_set_line_mode(kit_is_terminal(fd));
}

void output_set_line_mode(bool on) {
  output.line_mode = on;
  // With 0 every inline append takes the slow path; otherwise 65536 - 32 = 65504 leaves room for a
  // whole-chunk copy.
  output.fast_limit = on ? 0 : OUTPUT_BUFFER_SIZE - OUTPUT_CHUNK;
}

// Nothing sensible is left to do when standard error fails.
static void write_report(const char *text, size_t length) {
  (void)write_all(output.report_fd, text, length);
}

static void write_out(const char *text, size_t length) {
  if (int error = write_all(output.fd, text, length))
    exit_on_write_error(output.report_fd, output.program, error, 2);
}

void output_flush() {
  size_t used = output.used;
  // Cleared first so a failed write is not retried on the way out.
  output.used = 0;
  write_out(output.buffer, used);
}

void output_fatal(const char *message) {
  write_report(message, strlen(message));
  write_report("\n", 1);
  // _exit runs no exit handlers, so the buffered lines must go out here.
  output_flush();
  _exit(2);
}

void output_report(unsigned char byte) {
  char report[2] = {'*', static_cast<char>(byte)};
  write_report(report, 2);
}

static void append(const char *text, size_t length) {
  // With 65530 bytes used, a 10-byte piece exceeds the 6 left, so the buffer is flushed and the
  // piece starts at 0.
  if (length > OUTPUT_BUFFER_SIZE - output.used) {
    output_flush();
    if (length >= OUTPUT_BUFFER_SIZE) {
      write_out(text, length);
      return;
    }
  }
  memcpy(output.buffer + output.used, text, length);
  output.used += length;
}

void output_record_slow(const char *head, size_t head_length, const unsigned char *text,
                        size_t length) {
  append(head, head_length);
  append(reinterpret_cast<const char *>(text), length);
  append("\")\n", 3);
  if (output.line_mode)
    output_flush();
}

void output_line_slow(const char *text, size_t length) {
  append(text, length);
  append("\n", 1);
  if (output.line_mode)
    output_flush();
}
