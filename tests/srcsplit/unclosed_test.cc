// Openings that nothing closes, repeated: each one sends its scan to the end
// of input or to a splice and backs up. The scanner remembers what such a
// scan proved; its output must stay that of the plain reference scanner,
// which matches every rule as one whole pattern.
#include <gtest/gtest.h>

#include "srcsplit_reference.h"
#include "srcsplit_run.h"

using srcsplit_test::run;

namespace {

std::string repeated(const std::string &unit, size_t size) {
  std::string text;
  while (text.size() < size)
    text += unit;
  text.resize(size);
  return text;
}

TEST(UnclosedOpenings, OutputIsTheReferenceScanners) {
  const std::string units[] = {
      "/*x", "#",     "#/*x'", "\\\"",   "\\'",          "L'",  "L\"",  "\"x",
      "'x",  "/*/**", "/**",   "/*\\\"", "\\\"\\\"\\\n", "'\\", "\"\\", "/*#\"'\\",
  };
  // Endings that close some of the openings, or put a splice or a star run
  // where the remembered scans end.
  const std::string endings[] = {"", "*/", "**/", "\n", "\"", "'", "\\\n\"x\"", "/**/"};
  // Sizes that end the input inside a few units, and past the first reads.
  const size_t sizes[] = {7, 40, 10000};
  for (const std::string &unit : units)
    for (const std::string &ending : endings)
      for (size_t size : sizes)
        for (bool filter : {false, true}) {
          std::string input = repeated(unit, size) + ending;
          std::string out, err;
          srcsplit_reference(reinterpret_cast<const unsigned char *>(input.data()), input.size(),
                             filter, out, err);
          auto r = run(input, filter);
          SCOPED_TRACE(::testing::Message()
                       << "unit " << ::testing::PrintToString(unit) << " to " << size
                       << " bytes, then " << ::testing::PrintToString(ending)
                       << (filter ? ", filtered" : ""));
          EXPECT_EQ(r.status, 0);
          EXPECT_TRUE(r.out == out) << "standard output differs";
          EXPECT_TRUE(r.err == err) << "standard error differs";
        }
}

} // namespace
