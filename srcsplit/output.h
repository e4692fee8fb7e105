// Token lines on standard output through one large buffer of our own,
// byte reports and fatal messages on standard error.
#pragma once

#include <stddef.h>
#include <string.h>

#include "filter.h"

const size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

extern char output_buffer[OUTPUT_BUFFER_SIZE];
extern size_t output_used;
extern int output_line_mode; // standard output is a terminal: each line goes out at once
// Lines are appended in place while output_used stays within this; 0 in
// line mode, so that every line takes the path that writes it out.
extern size_t output_fast_limit;
extern int output_fd;              // 1; tests and fuzzing may point it elsewhere
extern int report_fd;              // 2
extern const char *output_program; // invocation name for the write-error message

// Looks at standard output once; name is argv[0] (may be null).
void output_init(const char *name);

// Sets output_line_mode and what follows from it.
void output_set_line_mode(int on);

// Writes out the buffered lines; a failed write ends the process with status 2.
void output_flush();

// Writes "<message>\n" on standard error, keeps what was written on
// standard output, and ends the process with status 2.
[[noreturn]] void output_fatal(const char *message);

// "*" and the byte on standard error, at once, whatever print holds.
void output_report(unsigned char byte);

void output_record_slow(const char *head, size_t head_length, const unsigned char *text,
                        size_t length);
void output_line_slow(const char *text, size_t length);

// Bytes kept free past the lines in the buffer, so that short texts can be
// copied as whole 16- or 32-byte chunks; the buffer steps on by the true
// length and the bytes past it are written over by the next line.
const size_t OUTPUT_CHUNK = 32;

// Copies length bytes of input text; the input buffer can be read up to 32
// bytes past the start of any text in it (INPUT_OVERREAD).
inline void output_copy_text(char *to, const unsigned char *text, size_t length) {
  if (length <= 16)
    memcpy(to, text, 16);
  else if (length <= 32)
    memcpy(to, text, 32);
  else
    memcpy(to, text, length);
}

// "(name . \"text\")\n" with text as matched, written only while print is
// 1. head is "(name . \"", text lies in the input buffer.
inline void output_record(const char *head, size_t head_length, const unsigned char *text,
                          size_t length) {
  if (!print)
    return;
  size_t need = head_length + length + 3;
  if (output_used + need > output_fast_limit) {
    output_record_slow(head, head_length, text, length);
    return;
  }
  char *p = output_buffer + output_used;
  memcpy(p, head, head_length);
  p += head_length;
  output_copy_text(p, text, length);
  memcpy(p + length, "\")\n", 3);
  output_used += need;
}

// "text\n", written only while print is 1; text is a token name.
inline void output_line(const char *text, size_t length) {
  if (!print)
    return;
  if (output_used + length + 1 > output_fast_limit) {
    output_line_slow(text, length);
    return;
  }
  char *p = output_buffer + output_used;
  memcpy(p, text, length);
  p[length] = '\n';
  output_used += length + 1;
}

// "text\n" for input text (a string literal), written only while print is 1.
inline void output_text_line(const unsigned char *text, size_t length) {
  if (!print)
    return;
  if (output_used + length + 1 > output_fast_limit) {
    output_line_slow((const char *)text, length);
    return;
  }
  char *p = output_buffer + output_used;
  output_copy_text(p, text, length);
  p[length] = '\n';
  output_used += length + 1;
}
