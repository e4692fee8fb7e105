// Library diagnostics, and the check of standard output at process exit.
#pragma once

#include <cstddef>
#include <cstdio>

extern const char *diagnostic_program_name;
extern void (*program_name_printer)();
extern unsigned error_message_total;
extern int one_message_per_line;
extern int failure_exit_status;
extern const char *stdout_file_name;

// Ends the process with status through the normal exit (at-exit routines
// run). Every failure of the evaluator and of this library ends here.
[[noreturn]] void end_process(int status);
#ifdef KIT_FUZZ
// Set by a fuzz harness that runs many evaluations in one process: called
// instead of the exit, it must not return (it jumps back to the harness).
extern void (*end_process_hook)(int status);
#endif

// "<program>: <message>[: <system text>]\n" on standard error after a flush
// of standard output; ends the process with status unless it is 0.
void report_error(int status, int errnum, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// "<program>:<file>:<line>: <message>..." (no file: "<program>:<message>");
// with one_message_per_line set, a repeat of the last file and line is
// dropped.
void report_error_at_line(int status, int errnum, const char *file_name, unsigned line_number,
                          const char *format, ...) __attribute__((format(printf, 5, 6)));

// Registered with atexit: closes standard output and reports a write error
// with failure_exit_status. Standard output closed at start-up and never
// written to is not an error. As it runs among the exit routines, where a
// second exit() is not defined everywhere, a report from there ends the
// process with _exit once standard error is flushed.
void check_stdout_at_exit();
void set_stdout_file_name(const char *name);
size_t pending_output_bytes(FILE *stream);
