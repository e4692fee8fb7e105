// Runs a function in a forked child that then ends through the normal exit,
// so that at-exit routines run, and collects its status and output. One
// file per system: in_child_posix.cc forks; Windows has no fork, and
// in_child_win32.cc starts the test binary again on the same test instead.
#pragma once

#include <functional>
#include <string>

namespace support_test {

enum class child_stdout {
  pipe,               // captured into child_result::out
  shared_with_stderr, // the same pipe as standard error, to see the order of both
  closed,             // descriptor 1 closed
  dev_full,           // every write fails with ENOSPC
  read_only,          // a descriptor open for reading only: every write fails with EBADF
};

struct child_result {
  int status = -1; // exit status, or -1 when killed by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// body runs in the child, which then calls exit with exit_status.
child_result run_in_child(const std::function<void()> &body, child_stdout mode = child_stdout::pipe,
                          int exit_status = 0);

// Whether the C runtime keeps the bytes of a failed write in the stream's
// buffer (Windows), so that closing the stream fails again.
extern const bool failed_writes_stay_pending;

// For death tests: the status of a process that abort() ended (SIGABRT on
// POSIX, exit status 3 on Windows).
bool aborted(int status);

} // namespace support_test
