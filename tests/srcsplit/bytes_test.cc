// srcsplit's output is the same bytes on every system for the same input:
// golden/bytes.input holds CR LF and lone CR line ends, 0x1A and NUL bytes
// in code, strings and comments, and text after a 0x1A line; the golden
// outputs beside it (standard output and standard error, where the odd
// bytes are reported) were written by the Linux build. A C runtime that
// translated its streams would drop the CR bytes, stop at the 0x1A byte or
// end every output line in CR LF. To write them again after a change of
// the rules, in golden/:
//   srcsplit <bytes.input >bytes.out 2>bytes.err
//   srcsplit --filter-snarfage <bytes.input >bytes.filtered.out 2>bytes.filtered.err
#include <gtest/gtest.h>

#include <string>

#include "srcsplit_run.h"
#include "whole_file.h"

namespace {

std::string golden(const char *name) {
  return kit_test::file_contents(std::string(SRCSPLIT_GOLDEN_DIR) + "/" + name);
}

TEST(Bytes, OutputIsTheGoldenOneByteForByte) {
  const std::string input = golden("bytes.input");
  ASSERT_EQ(input.size(), 636u) << "golden input damaged";
  const struct {
    bool filter;
    const char *output, *errors;
  } cases[] = {{false, "bytes.out", "bytes.err"},
               {true, "bytes.filtered.out", "bytes.filtered.err"}};
  for (const auto &c : cases) {
    auto r = srcsplit_test::run(input, c.filter);
    EXPECT_EQ(r.status, 0) << c.output;
    EXPECT_EQ(r.out, golden(c.output)) << c.output;
    EXPECT_EQ(r.err, golden(c.errors)) << c.errors;
  }
}

} // namespace
