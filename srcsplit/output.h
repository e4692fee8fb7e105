// Token lines on standard output through one large buffer of our own,
// byte reports and fatal messages on standard error.
#pragma once

#include <stddef.h>
#include <string.h>

#include "filter.h"

const size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

extern char output_buffer[OUTPUT_BUFFER_SIZE];
extern size_t output_used;
extern int output_line_mode;       // standard output is a terminal: each line goes out at once
extern int output_fd;              // 1; tests and fuzzing may point it elsewhere
extern int report_fd;              // 2
extern const char *output_program; // invocation name for the write-error message

// Looks at standard output once; name is argv[0] (may be null).
void output_init(const char *name);

// Writes out the buffered lines; a failed write ends the process with status 2.
void output_flush();

// Writes "<message>\n" on standard error, keeps what was written on
// standard output, and ends the process with status 2.
[[noreturn]] void output_fatal(const char *message);

// "*" and the byte on standard error, at once, whatever print holds.
void output_report(unsigned char byte);

void output_record_slow(const char *name, size_t name_length, const unsigned char *text,
                        size_t length);
void output_line_slow(const char *text, size_t length);

// "(name . \"text\")\n", text as matched, written only while print is 1.
inline void output_record(const char *name, size_t name_length, const unsigned char *text,
                          size_t length) {
  if (!print)
    return;
  size_t need = name_length + length + 8;
  if (need > OUTPUT_BUFFER_SIZE - output_used || output_line_mode) {
    output_record_slow(name, name_length, text, length);
    return;
  }
  char *p = output_buffer + output_used;
  *p++ = '(';
  memcpy(p, name, name_length);
  p += name_length;
  memcpy(p, " . \"", 4);
  p += 4;
  memcpy(p, text, length);
  p += length;
  memcpy(p, "\")\n", 3);
  output_used += need;
}

// "text\n", written only while print is 1.
inline void output_line(const char *text, size_t length) {
  if (!print)
    return;
  if (length + 1 > OUTPUT_BUFFER_SIZE - output_used || output_line_mode) {
    output_line_slow(text, length);
    return;
  }
  char *p = output_buffer + output_used;
  memcpy(p, text, length);
  p[length] = '\n';
  output_used += length + 1;
}
