#include "diagnostics.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "locale_selection.h"
#include "quote.h"

const char *diagnostic_program_name = nullptr;
void (*program_name_printer)() = nullptr;
unsigned error_message_total = 0;
int one_message_per_line = 0;
int failure_exit_status = 1;
const char *stdout_file_name = nullptr;

#ifdef KIT_FUZZ
void (*end_process_hook)(int status) = nullptr;
#endif

void end_process(int status) {
#ifdef KIT_FUZZ
  if (end_process_hook != nullptr)
    end_process_hook(status);
#endif
  exit(status);
}

namespace {

const char *remembered_file_name = nullptr;
unsigned remembered_line_number = 0;

// Set once check_stdout_at_exit has closed standard output: the stream must
// not be flushed again.
bool stdout_closed = false;

// Set while check_stdout_at_exit runs. It runs among the exit routines, where
// a second exit() is not defined everywhere, so a diagnostic that ends the
// process from there uses _exit once standard error is flushed.
bool in_exit_check = false;

void flush_stdout() {
  if (!stdout_closed)
    fflush(stdout);
}

void write_prefix(const char *name_format) {
  if (program_name_printer != nullptr)
    program_name_printer();
  else if (diagnostic_program_name != nullptr)
    fprintf(stderr, name_format, diagnostic_program_name);
}

// The common tail of both report routines: message, count, system text,
// newline, flush, and the end of the process unless status is 0.
void finish_message(int status, int errnum, const char *format, va_list args) {
  vfprintf(stderr, format, args);
  ++error_message_total;
  if (errnum != 0) {
    ensure_locale_selected();
    const char *text = strerror(errnum);
    if (text == nullptr)
      text = "Unknown system error";
    fprintf(stderr, ": %s", text);
  }
  putc('\n', stderr);
  fflush(stderr);
  if (status == 0)
    return;
  if (in_exit_check)
    _exit(status);
  end_process(status);
}

} // namespace

void report_error(int status, int errnum, const char *format, ...) {
  flush_stdout();
  write_prefix("%s: ");
  va_list args;
  va_start(args, format);
  finish_message(status, errnum, format, args);
  va_end(args);
}

void report_error_at_line(int status, int errnum, const char *file_name, unsigned line_number,
                          const char *format, ...) {
  if (one_message_per_line != 0) {
    bool same_file = file_name == remembered_file_name ||
                     (file_name != nullptr && remembered_file_name != nullptr &&
                      strcmp(file_name, remembered_file_name) == 0);
    if (same_file && line_number == remembered_line_number)
      return;
    remembered_file_name = file_name;
    remembered_line_number = line_number;
  }
  flush_stdout();
  write_prefix("%s:");
  if (file_name != nullptr)
    fprintf(stderr, "%s:%u: ", file_name, line_number);
  va_list args;
  va_start(args, format);
  finish_message(status, errnum, format, args);
  va_end(args);
}

void set_stdout_file_name(const char *name) {
  stdout_file_name = name;
}

void check_stdout_at_exit() {
  if (stdout_closed)
    return;
  bool earlier_error = ferror(stdout) != 0;
  bool pending = pending_output_bytes(stdout) != 0;
  // The flush is asked for apart: a C runtime's fclose may not report the
  // failed write of what was pending (wine's does not).
  bool close_failed = fflush(stdout) != 0;
  int close_errno = errno;
  if (fclose(stdout) != 0 && !close_failed) {
    close_failed = true;
    close_errno = errno;
  }
  stdout_closed = true;
  if (!earlier_error && !close_failed)
    return;
  int errnum = close_failed ? close_errno : 0;
  // Started with standard output closed and never wrote to it: not an error.
  if (errnum == EBADF && !earlier_error && !pending)
    return;
  in_exit_check = true;
  if (stdout_file_name != nullptr)
    report_error(failure_exit_status, errnum, "%s: %s", quote_colon(stdout_file_name),
                 "write error");
  else
    report_error(failure_exit_status, errnum, "%s", "write error");
  in_exit_check = false;
}
