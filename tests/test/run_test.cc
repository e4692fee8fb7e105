/*
 * Runs the built `test` program once for each case, with a request from test_request, and compares
 * the outcome with the table, using describe to label failures.
 */
#include "run_test.h"

#include <gtest/gtest.h>

namespace evaluator_test {

kit_test::run_request test_request(const std::vector<std::string> &words) {
  kit_test::run_request request{.program = kit_test::program_path("test"), .argv = {"test"}};
  request.argv.insert(request.argv.end(), words.begin(), words.end());
  return request;
}

std::string describe(const std::vector<std::string> &words) {
  std::string text = "test";
  for (const auto &w : words) {
    text += " '";
    for (char c : w) {
      // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
      if (c == '\'')
        text += "'\\''";
      else
        text += c;
    }
    text += "'";
    // Checked after each whole word, so one huge word is also cut to 200 bytes.
    if (text.size() > 200)
      return text.substr(0, 200) + "... (" + std::to_string(words.size()) + " words)";
  }
  return text;
}

void expect_cases(const std::vector<expected_case> &cases, const std::string &cwd) {
  for (const auto &c : cases) {
    SCOPED_TRACE(describe(c.words));
    auto request = test_request(c.words);
    if (!cwd.empty())
      request.cwd = cwd;
    auto result = kit_test::run_program(request);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

} // namespace evaluator_test
