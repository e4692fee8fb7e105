// The parts of the test runner that are the same on every system.
#include "run_program.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "run_reports.h"

namespace kit_test {

run_result run_program(const run_request &request) {
  started_program started = start_program(request);
  return collect_program(started);
}

// The process of -1 is what makes the POSIX collect_program return this failure at once instead of
// waiting for a child.
void fail_start(started_program &started, const std::string &step, const std::string &reason) {
  started.process = -1;
  started.failure = {};
  started.failure.status = 127;
  started.failure.started = false;
  started.failure.err =
      "run_program: cannot start " + started.program + ": " + step + ": " + reason + "\n";
}

// ADD_FAILURE marks the test failed without leaving the function, so the caller still returns the
// output gathered so far.
void report_deadline(const started_program &started) {
  ADD_FAILURE() << "run_program: " << started.program << " did not end within "
                << started.deadline_ms << " ms; it was ended";
}

// A steady clock, so that setting the system's time cannot move a deadline.
long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Never negative, since poll would take that as no limit: with a deadline of 1000 and a clock at
// 1250 the result is 0, not -250.
int ms_left(const started_program &started) {
  long long left = started.deadline - now_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool tools_required() {
  const char *v = getenv("KIT_REQUIRE_TOOLS");
  // Unset, empty and exactly "0" mean no; any other value, even "00", means yes.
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
