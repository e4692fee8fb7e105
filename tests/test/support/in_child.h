// Runs a function in a child process that then ends through the normal exit,
// so that at-exit routines run, and collects its status and output through
// the test support's program runner (with its deadline). One file per
// system: in_child_posix.cc has the runner fork a child that runs the
// function instead of a program; Windows has no fork, and
// in_child_win32.cc starts the test binary again on the same test instead.
#pragma once

#include <functional>

#include "run_program.h"

namespace support_test {

// body runs in the child, which then calls exit with exit_status. out is
// how the child's standard output is set up (kit_test::stream_mode; a write
// to dev_full fails with kit_test::full_output_error()); its standard error
// is always captured.
kit_test::run_result run_in_child(const std::function<void()> &body,
                                  kit_test::stream_mode out = kit_test::stream_mode::pipe,
                                  int exit_status = 0);

// Whether the C runtime keeps the bytes of a failed write in the stream's
// buffer (Windows), so that closing the stream fails again.
extern const bool failed_writes_stay_pending;

// For death tests: the status of a process that abort() ended (SIGABRT on
// POSIX, exit status 3 on Windows).
bool aborted(int status);

} // namespace support_test
