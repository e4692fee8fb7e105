// Windows has no fork: run_in_child is never called there (the tests skip
// first), and abort() ends a process with status 3.
#include "in_child.h"

#include <gtest/gtest.h>

namespace support_test {

child_result run_in_child(const std::function<void()> &, child_stdout, int) {
  ADD_FAILURE() << no_fork;
  return {};
}

bool in_child_supported() {
  return false;
}

bool aborted(int status) {
  return status == 3;
}

} // namespace support_test
