// Library diagnostics, and the check of standard output at process exit.
#pragma once

#include <cstddef>
#include <cstdio>

// The settings and the count of the reports below, owned by this library.
// The name before every report ("<name>: "), set at start-up; null: none.
extern const char *diagnostic_program_name;
// When set, called instead to write the name before every report (it
// writes on standard error itself); null: diagnostic_program_name is used.
extern void (*program_name_printer)();
// Reports written so far, by either routine; only ever counts up.
extern unsigned error_message_total;
// Non-zero: report_error_at_line drops a report of the same file and line
// as the report before it.
extern int one_message_per_line;
// The status with which the failures of this library end the process
// (memory exhausted, the write error at exit); 1 unless the program says.
extern int failure_exit_status;
// The name quoted before "write error" at exit (set_stdout_file_name); the
// text is not copied and must outlive the exit. Null: no name.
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
// Sets stdout_file_name.
void set_stdout_file_name(const char *name);
// Bytes written to stream and not yet handed to the system.
size_t pending_output_bytes(FILE *stream);
