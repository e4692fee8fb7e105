// Token lines on standard output through one large buffer of our own,
// byte reports and fatal messages on standard error. Everything handed
// here is written: what to leave out is the filter's decision.
#pragma once

#include <cstddef>
#include <cstring>

#include "input.h"

constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

// Bytes kept free past the lines in the buffer, so that short texts can be
// copied as whole 16- or 32-byte chunks; the buffer steps on by the true
// length and the bytes past it are written over by the next line.
constexpr size_t OUTPUT_CHUNK = 32;
// The same chunks are read from the input buffer, from the start of a token
// that may end right at the buffered bytes' end.
static_assert(INPUT_OVERREAD >= static_cast<int>(OUTPUT_CHUNK),
              "a whole chunk copied from the input must stay inside its buffer");

struct output_state {
  size_t used;
  // Lines are appended in place while used stays within this; 0 in line
  // mode, so that every line takes the path that writes it out.
  size_t fast_limit;
  bool line_mode;      // the output is a terminal: each line goes out at once
  int fd;              // token lines (standard output)
  int report_fd;       // byte reports, fatal messages (standard error)
  const char *program; // invocation name for the write-error message
  char buffer[OUTPUT_BUFFER_SIZE];
};

extern output_state output;

// Must run before anything is written. program is argv[0] (may be null);
// line mode follows from whether fd is a terminal.
void output_init(const char *program, int fd, int report_fd);

// Sets line_mode and what follows from it.
void output_set_line_mode(bool on);

// Writes out the buffered lines; a failed write ends the process with status 2.
void output_flush();

// Writes "<message>\n" on standard error, keeps what was written on
// standard output, and ends the process with status 2.
[[noreturn]] void output_fatal(const char *message);

// "*" and the byte on standard error, at once.
void output_report(unsigned char byte);

// The out-of-line paths of output_record and of output_line and
// output_text_line below, for a line that does not fit in place or in line
// mode: "(name . \"text\")\n" and "text\n" appended with the buffer's
// flushes (a text larger than the buffer is written straight out), and in
// line mode written out at once.
void output_record_slow(const char *head, size_t head_length, const unsigned char *text,
                        size_t length);
void output_line_slow(const char *text, size_t length);

// The appending helpers below are meant to be inlined into every caller,
// where the length of a token name is a constant.
#define OUTPUT_INLINE [[gnu::always_inline]] inline

// Copies length bytes of input text; the input buffer can be read up to 32
// bytes past the start of any text in it (INPUT_OVERREAD).
OUTPUT_INLINE void output_copy_text(char *to, const unsigned char *text, size_t length) {
  if (length <= 16)
    memcpy(to, text, 16);
  else if (length <= 32)
    memcpy(to, text, 32);
  else
    memcpy(to, text, length);
}

// "(name . \"text\")\n" with text as matched. head is "(name . \"", text
// lies in the input buffer.
OUTPUT_INLINE void output_record(const char *head, size_t head_length, const unsigned char *text,
                                 size_t length) {
  size_t need = head_length + length + 3;
  if (output.used + need > output.fast_limit) {
    output_record_slow(head, head_length, text, length);
    return;
  }
  char *p = output.buffer + output.used;
  memcpy(p, head, head_length);
  p += head_length;
  output_copy_text(p, text, length);
  // Four bytes in one store; the fourth (the literal's terminator) lies in
  // the free chunk and is written over by the next line.
  memcpy(p + length, "\")\n", 4);
  output.used += need;
}

// A token name's whole line: line holds the name and its newline, length
// counts both.
OUTPUT_INLINE void output_line(const char *line, size_t length) {
  if (output.used + length > output.fast_limit) {
    output_line_slow(line, length - 1);
    return;
  }
  memcpy(output.buffer + output.used, line, length);
  output.used += length;
}

// "text\n" for input text (a string literal).
OUTPUT_INLINE void output_text_line(const unsigned char *text, size_t length) {
  if (output.used + length + 1 > output.fast_limit) {
    output_line_slow(reinterpret_cast<const char *>(text), length);
    return;
  }
  char *p = output.buffer + output.used;
  output_copy_text(p, text, length);
  p[length] = '\n';
  output.used += length + 1;
}
