// The parts of the test runner that are the same on every system.
#include "run_program.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace kit_test {

bool tools_required() {
  const char *v = getenv("KIT_REQUIRE_TOOLS");
  return v && *v && strcmp(v, "0") != 0;
}

std::string program_path(const std::string &name) {
  return std::string(KIT_BIN_DIR) + "/" + name + KIT_EXE_SUFFIX;
}

std::string current_test_name() {
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

} // namespace kit_test
