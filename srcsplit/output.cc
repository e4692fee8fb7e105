/*
 * Gathers output in one static buffer and writes it to output_fd when the next piece does not fit,
 * on a flush, or after each line or record in line mode. Both slow paths add their pieces through
 * append, which keeps them in order. Messages go unbuffered to report_fd, and a failed write of
 * output ends the process with status 2.
 */
#include "output.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

char output_buffer[OUTPUT_BUFFER_SIZE];
size_t output_used = 0;
int output_line_mode = 0;
size_t output_fast_limit = OUTPUT_BUFFER_SIZE - OUTPUT_CHUNK;
int output_fd = 1;
int report_fd = 2;
const char *output_program = "srcsplit";

void output_init(const char *name) {
  if (name)
    output_program = name;
  output_set_line_mode(isatty(output_fd));
}

void output_set_line_mode(int on) {
  output_line_mode = on;
  output_fast_limit = on ? 0 : OUTPUT_BUFFER_SIZE - OUTPUT_CHUNK;
}

// Writes all of text to fd; 0, or the error number of the write that failed.
static int write_fully(int fd, const char *text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    // Interrupted before any byte was taken: the same piece is tried again.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    // A zero return makes no progress and would loop forever, so it counts as an I/O error.
    if (n == 0)
      return EIO;
    // A write may take only part of the text; the rest goes in the next round.
    text += n;
    length -= (size_t)n;
  }
  return 0;
}

// Nothing sensible is left to do when standard error fails.
static void write_stderr(const char *text, size_t length) {
  (void)write_fully(report_fd, text, length);
}

[[noreturn]] static void write_failed(int error) {
  const char *why = strerror(error);
  write_stderr(output_program, strlen(output_program));
  write_stderr(": write error: ", 15);
  write_stderr(why, strlen(why));
  write_stderr("\n", 1);
  _exit(2);
}

static void write_all(const char *text, size_t length) {
  if (int error = write_fully(output_fd, text, length))
    write_failed(error);
}

void output_flush() {
  size_t used = output_used;
  // Cleared first so a failed write is not retried on the way out.
  output_used = 0;
  write_all(output_buffer, used);
}

void output_fatal(const char *message) {
  // The message goes out ahead of the lines still buffered. If flushing those fails, write_failed
  // exits with the same status.
  write_stderr(message, strlen(message));
  write_stderr("\n", 1);
  output_flush();
  _exit(2);
}

void output_report(unsigned char byte) {
  char report[2] = {'*', (char)byte};
  write_stderr(report, 2);
}

static void append(const char *text, size_t length) {
  // Written as a subtraction so that a huge length cannot overflow a sum; output_used never
  // exceeds the buffer size here.
  if (length > OUTPUT_BUFFER_SIZE - output_used) {
    output_flush();
    // The buffer is empty by now, so a piece of its size or more can go straight out without
    // overtaking earlier text.
    if (length >= OUTPUT_BUFFER_SIZE) {
      write_all(text, length);
      return;
    }
  }
  memcpy(output_buffer + output_used, text, length);
  output_used += length;
}

void output_record_slow(const char *head, size_t head_length, const unsigned char *text,
                        size_t length) {
  append(head, head_length);
  append((const char *)text, length);
  append("\")\n", 3);
  if (output_line_mode)
    output_flush();
}

void output_line_slow(const char *text, size_t length) {
  append(text, length);
  append("\n", 1);
  if (output_line_mode)
    output_flush();
}
