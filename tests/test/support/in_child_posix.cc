// The runner forks, sets up the child's streams and runs the body in the
// child instead of a program.
#include "in_child.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

namespace support_test {

kit_test::run_result run_in_child(const std::function<void()> &body, kit_test::stream_mode out,
                                  int exit_status) {
  return kit_test::run_program({.out = out, .in_child = [&] {
                                  body();
                                  exit(exit_status);
                                }});
}

const bool failed_writes_stay_pending = false;

// Takes the raw wait status, not child_result::status, which stays -1 after a signal.
bool aborted(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

} // namespace support_test
