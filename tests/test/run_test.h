// Running the built `test` program on a list of words, and checking tables
// of cases: words -> exit status and exact standard-error bytes.
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

namespace evaluator_test {

// Whether the programs under test carry the sanitizers' runtime.
#ifdef KIT_SANITIZED_PROGRAMS
constexpr bool sanitized_programs = true;
#else
constexpr bool sanitized_programs = false;
#endif

// A request for `test` with argv[0] "test" followed by the words.
kit_test::run_request test_request(const std::vector<std::string> &words);

struct expected_case {
  std::vector<std::string> words;
  int status;
  std::string err; // exact standard error, "test: ..." included
};

// The words as a shell would show them, for failure messages.
std::string describe(const std::vector<std::string> &words);

// Runs every case (in cwd when given) and checks status, stderr and that
// nothing reached standard output.
void expect_cases(const std::vector<expected_case> &cases, const std::string &cwd = "");

} // namespace evaluator_test
