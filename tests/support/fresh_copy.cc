/*
 * Lets a death test's child begin in a new process: natively through gtest's own style, under an
 * emulator by running the test binary again with the test's name in an environment variable.
 */
#include "fresh_copy.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kit_test {

namespace {

constexpr const char *marker = "KIT_TEST_FRESH_COPY";

} // namespace

bool ran_in_fresh_copy() {
  if (!emulated()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return false;
  }
  std::string name = current_test_name();
  const char *in_copy = getenv(marker);
  // This is the copy itself; without this check it would start another copy, and so on without
  // end.
  if (in_copy && name == in_copy) {
    GTEST_FLAG_SET(death_test_style, "fast");
    return false;
  }
  std::vector<std::string> env = own_environment();
  env.push_back(std::string(marker) + "=" + name);
  std::string self = own_path();
  auto r = run_program(
      {.program = self, .argv = {self, "--gtest_filter=" + name, "--gtest_color=no"}, .env = env});
  // A filter that matched nothing would pass as well; the copy must have run it.
  bool ran = r.out.find("[  PASSED  ] 1 test.") != std::string::npos;
  EXPECT_TRUE(r.status == 0 && ran)
      << "the fresh copy of the test binary failed (status " << r.status << "):\n"
      << r.out << r.err;
  // True even if the copy failed, since the expectation above has already recorded that.
  return true;
}

} // namespace kit_test
