/*
 * Checks the error reports and the at-exit check of standard output. All but the last test run the
 * code in a child process, because it may end the process, change global settings or close
 * standard output; the parent then compares the captured status and streams. A child body first
 * sets the start-up state, then any globals or exit routines it needs, and then reports or writes.
 * What it leaves in standard output matters at exit, when the check closes the stream and can
 * replace the status.
 */
#include "diagnostics.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "in_child.h"
#include "locale_selection.h"
#include "run_program.h"

using kit_test::stream_mode;
using support_test::run_in_child;

namespace {

// The state that the program entry sets up at start-up.
void start_like_the_program(const char *name = "test") {
  // The locale set last is the one in force, so "C" comes second; the system error texts then
  // match the English strings below.
  ensure_locale_selected();
  setlocale(LC_ALL, "C");
  diagnostic_program_name = name;
  failure_exit_status = 2;
}

void print_hook_prefix() {
  fputs("[hook] ", stderr);
}

TEST(ReportError, WritesPrefixMessageAndSystemText) {
  struct row {
    int errnum;
    const char *expected;
  };
  const row rows[] = {
      {0, "./bin/test: bad thing 7\n"},
      {ENOENT, "./bin/test: bad thing 7: No such file or directory\n"},
      {ENOSPC, "./bin/test: bad thing 7: No space left on device\n"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.expected);
    // The child ends with 9 when the counter stands at 1 and with 8 otherwise, so a 9 shows both
    // that report_error returned and that it counted.
    auto result = run_in_child([&] {
      start_like_the_program("./bin/test");
      report_error(0, r.errnum, "bad %s %d", "thing", 7);
      // Status 0 returns: the child's own exit status shows it.
      exit(error_message_total == 1 ? 9 : 8);
    });
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(result.err, r.expected);
  }
}

TEST(ReportError, FlushesStandardOutputFirst) {
  auto result = run_in_child(
      [] {
        // Both streams go to one place here. The pending text may still be in the stdout buffer
        // when the report starts, and without the flush it would come out after the message.
        start_like_the_program();
        fputs("pending output", stdout);
        report_error(0, 0, "%s", "message");
        fputs("after\n", stdout);
      },
      stream_mode::to_stderr);
  EXPECT_EQ(result.err, "pending outputtest: message\nafter\n");
}

TEST(ReportError, NonZeroStatusEndsThroughTheNormalExit) {
  auto result = run_in_child([] {
    start_like_the_program();
    // exit runs this routine and _exit would not, so its line shows how the process ended.
    atexit([] { fputs("at-exit routine ran\n", stderr); });
    report_error(5, 0, "%s", "fatal");
    fputs("returned\n", stderr);
  });
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.err, "test: fatal\nat-exit routine ran\n");
}

// The hook supplies its own separator: the usual prefix of the line form is "test:" with no space,
// and the space seen here comes from the hook's text.
TEST(ReportError, PrinterHookReplacesThePrefix) {
  auto result = run_in_child([] {
    start_like_the_program();
    program_name_printer = print_hook_prefix;
    report_error(0, 0, "one");
    report_error_at_line(0, 0, "f.c", 3, "two");
  });
  EXPECT_EQ(result.err, "[hook] one\n[hook] f.c:3: two\n");
}

TEST(ReportError, CountsEveryMessage) {
  auto result = run_in_child([] {
    start_like_the_program();
    unsigned before = error_message_total;
    report_error(0, 0, "a");
    report_error(0, EIO, "b");
    report_error_at_line(0, 0, nullptr, 0, "c");
    exit(static_cast<int>(error_message_total - before));
  });
  EXPECT_EQ(result.status, 3);
}

TEST(ReportErrorAtLine, Formats) {
  auto result = run_in_child([] {
    start_like_the_program();
    report_error_at_line(0, 0, "input.txt", 12, "unexpected %c", 'x');
    // This is above 2147483647, so a line number printed as a signed 32-bit int would come out
    // negative.
    report_error_at_line(0, ENOENT, "input.txt", 4000000000u, "gone");
    report_error_at_line(0, 0, nullptr, 12, "no file");
  });
  EXPECT_EQ(result.err, "test:input.txt:12: unexpected x\n"
                        "test:input.txt:4000000000: gone: No such file or directory\n"
                        "test:no file\n");
}

TEST(ReportErrorAtLine, EndsTheProcessWithTheStatus) {
  auto result = run_in_child([] {
    start_like_the_program();
    report_error_at_line(4, 0, "f", 1, "stop");
  });
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.err, "test:f:1: stop\n");
}

TEST(ReportErrorAtLine, OneMessagePerLineSuppressesRepeats) {
  auto result = run_in_child([] {
    start_like_the_program();
    one_message_per_line = 1;
    // An array has its own address, so this match has to come from comparing the text.
    char same_text[] = "a.c";
    report_error_at_line(0, 0, nullptr, 0, "suppressed: nothing remembered yet matches");
    report_error_at_line(0, 0, "a.c", 1, "first");
    report_error_at_line(0, 0, "a.c", 1, "same pointer, same line");
    report_error_at_line(0, 0, same_text, 1, "equal text, same line");
    report_error_at_line(0, 0, "a.c", 2, "next line");
    report_error_at_line(0, 0, "b.c", 2, "other file");
    report_error_at_line(0, 0, nullptr, 2, "no file");
    report_error_at_line(0, 0, nullptr, 2, "no file again");
    report_error_at_line(0, 0, "a.c", 1, "back to the first");
    exit(static_cast<int>(error_message_total));
  });
  EXPECT_EQ(result.err, "test:a.c:1: first\n"
                        "test:a.c:2: next line\n"
                        "test:b.c:2: other file\n"
                        "test:no file\n"
                        "test:a.c:1: back to the first\n");
  EXPECT_EQ(result.status, 5);
}

TEST(ReportErrorAtLine, WithoutTheFlagEveryMessageIsWritten) {
  auto result = run_in_child([] {
    start_like_the_program();
    report_error_at_line(0, 0, nullptr, 0, "one");
    report_error_at_line(0, 0, nullptr, 0, "two");
  });
  EXPECT_EQ(result.err, "test:one\ntest:two\n");
}

// The at-exit check, run as the program runs it: registered at start-up,
// then the process ends through exit with the evaluation's status.
struct exit_check_case {
  const char *name;
  stream_mode out;
  const char *stdout_name; // for set_stdout_file_name, or null
  const char *written;     // written to standard output, or null
  bool flush_before_exit;  // make the write fail before the exit check
  int run_status;          // the status the run exits with
  // Differs from run_status where the check finds a failure: failure_exit_status, 2 here, replaces
  // the 0 or 1.
  int status;              // the status the process ends with
  std::string err;
};

// What a write to stream_mode::dev_full fails with, in a message.
std::string full(const char *prefix) {
  return std::string(prefix) + kit_test::full_output_error() + "\n";
}

// Closed or full output counts as an error when something was written to it. In the row with the
// earlier write error the close may have nothing left to write; the stream's error flag is then
// the sole trace of the failure, and the message carries no system text.
const exit_check_case exit_check_cases[] = {
    {"open, nothing written", stream_mode::pipe, nullptr, nullptr, false, 1, 1, ""},
    {"open, output written", stream_mode::pipe, nullptr, "data\n", false, 0, 0, ""},
    {"closed at start, nothing written", stream_mode::closed, nullptr, nullptr, false, 1, 1, ""},
    {"closed at start, output written", stream_mode::closed, nullptr, "data", false, 0, 2,
     "test: write error: Bad file descriptor\n"},
    {"full device, output pending", stream_mode::dev_full, nullptr, "data", false, 0, 2,
     full("test: write error: ")},
    {"full device, nothing written", stream_mode::dev_full, nullptr, nullptr, false, 0, 0, ""},
    // Where the bytes stay pending the close fails too, and says why.
    {"earlier write error, then the close", stream_mode::read_only, nullptr, "data", true, 1, 2,
     support_test::failed_writes_stay_pending
         ? std::string("test: write error: ") + strerror(EBADF) + "\n"
         : std::string("test: write error\n")},
    {"file name before the message", stream_mode::dev_full, "out:put", "data", false, 0, 2,
     full("test: out:put: write error: ")},
};

TEST(CheckStdoutAtExit, Cases) {
  for (const auto &c : exit_check_cases) {
    SCOPED_TRACE(c.name);
    auto result = run_in_child(
        [&] {
          start_like_the_program();
          atexit(check_stdout_at_exit);
          if (c.stdout_name != nullptr)
            set_stdout_file_name(c.stdout_name);
          if (c.written != nullptr)
            fputs(c.written, stdout);
          // The row relies on a failed write, so the child aborts if the flush left no error, and
          // the checks on signal and status then fail.
          if (c.flush_before_exit) {
            fflush(stdout);
            if (!ferror(stdout))
              abort();
          }
        },
        c.out, c.run_status);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    if (c.out == stream_mode::pipe && c.written != nullptr) {
      EXPECT_EQ(result.out, c.written);
    }
  }
}

TEST(CheckStdoutAtExit, LaterRoutinesDoNotTouchTheClosedStream) {
  // A routine registered before the check runs after it; a diagnostic from
  // there must not flush the closed standard output.
  auto result = run_in_child([] {
    start_like_the_program();
    atexit([] { report_error(0, 0, "%s", "late message"); });
    atexit(check_stdout_at_exit);
    fputs("data\n", stdout);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "data\n");
  EXPECT_EQ(result.err, "test: late message\n");
}

// The second call finds the stream already closed and must leave it alone: closing a FILE twice is
// undefined behaviour.
TEST(CheckStdoutAtExit, RegisteredTwiceClosesOnce) {
  auto result = run_in_child([] {
    start_like_the_program();
    atexit(check_stdout_at_exit);
    atexit(check_stdout_at_exit);
    fputs("data\n", stdout);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "data\n");
  EXPECT_EQ(result.err, "");
}

// The failed write is still reported, but a failure_exit_status of 0 does not replace the run's
// status 1.
TEST(CheckStdoutAtExit, ZeroFailureStatusLetsTheRunStatusStand) {
  auto result = run_in_child(
      [] {
        start_like_the_program();
        failure_exit_status = 0;
        atexit(check_stdout_at_exit);
        fputs("data", stdout);
      },
      stream_mode::dev_full, 1);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, full("test: write error: "));
}

TEST(PendingOutputBytes, CountsUnwrittenBytes) {
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  // setvbuf has to come before other operations on the stream. The 4096-byte buffer holds the 5
  // bytes until fflush, so the counts go 0, 5, 0.
  setvbuf(f, nullptr, _IOFBF, 4096);
  EXPECT_EQ(pending_output_bytes(f), 0u);
  fputs("12345", f);
  EXPECT_EQ(pending_output_bytes(f), 5u);
  fflush(f);
  EXPECT_EQ(pending_output_bytes(f), 0u);
  fclose(f);
}

} // namespace
