// Running the built srcsplit and spelling its expected lines.
#pragma once

#include <initializer_list>
#include <string>

#include "run_program.h"

namespace srcsplit_test {

inline kit_test::run_result run(const std::string &input, bool filter = false) {
  kit_test::run_request request{.program = kit_test::program_path("srcsplit"), .input = input};
  request.argv = {"srcsplit"};
  if (filter)
    request.argv.push_back("--filter-snarfage");
  return kit_test::run_program(request);
}

// A named record: (name . "text") and its newline.
inline std::string rec(const std::string &name, const std::string &text) {
  return "(" + name + " . \"" + text + "\")\n";
}

// Bare lines, each with its newline.
inline std::string lines(std::initializer_list<std::string> names) {
  std::string out;
  for (auto &n : names)
    out += n + "\n";
  return out;
}

} // namespace srcsplit_test
