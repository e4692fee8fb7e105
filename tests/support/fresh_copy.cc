#include "fresh_copy.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace kit_test {

namespace {

constexpr const char *marker = "KIT_TEST_FRESH_COPY";

std::string own_path() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

} // namespace

bool ran_in_fresh_copy() {
  if (!emulated()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return false;
  }
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const char *in_copy = getenv(marker);
  if (in_copy && name == in_copy) {
    GTEST_FLAG_SET(death_test_style, "fast");
    return false;
  }
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e)
    env.push_back(*e);
  env.push_back(std::string(marker) + "=" + name);
  std::string self = own_path();
  auto r = run_program(
      {.program = self, .argv = {self, "--gtest_filter=" + name, "--gtest_color=no"}, .env = env});
  // A filter that matched nothing would pass as well; the copy must have run it.
  bool ran = r.out.find("[  PASSED  ] 1 test.") != std::string::npos;
  EXPECT_TRUE(r.status == 0 && ran)
      << "the fresh copy of the test binary failed (status " << r.status << "):\n"
      << r.out << r.err;
  return true;
}

} // namespace kit_test
