// Openings that nothing closes, repeated: each one sends its scan to the end
// of input or to a splice and backs up. The scanner remembers what such a
// scan proved; its output must stay that of the plain reference scanner,
// which matches every rule as one whole pattern. The scanner runs in this
// process, on standard input taken from a scratch file, so the many cases
// stay cheap under an emulator.
#include <gtest/gtest.h>

#include <unistd.h>

#include "filter.h"
#include "input.h"
#include "output.h"
#include "repeated_text.h"
#include "run_program.h"
#include "scanner.h"
#include "srcsplit_reference.h"

namespace {

std::string contents(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (lseek(fd, 0, SEEK_SET) != 0 ||
      read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    ADD_FAILURE() << "reading back the scanner's output failed";
  return text;
}

// Standard output and error of one scan of input.
void scan(const std::string &input, bool filter, std::string &out, std::string &err) {
  int in_fd = kit_test::scratch_file();
  ASSERT_GE(in_fd, 0);
  ASSERT_EQ(write(in_fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ASSERT_EQ(lseek(in_fd, 0, SEEK_SET), 0);
  int saved_stdin = dup(0);
  ASSERT_GE(saved_stdin, 0);
  ASSERT_EQ(dup2(in_fd, 0), 0);
  close(in_fd);
  int out_fd = kit_test::scratch_file(), err_fd = kit_test::scratch_file();
  ASSERT_GE(out_fd, 0);
  ASSERT_GE(err_fd, 0);

  filter_init(filter);
  output_init(nullptr, out_fd, err_fd);
  input_init();
  EXPECT_EQ(yylex(), 0);
  output_flush();
  input_release();

  dup2(saved_stdin, 0);
  close(saved_stdin);
  out = contents(out_fd);
  err = contents(err_fd);
  close(out_fd);
  close(err_fd);
}

TEST(UnclosedOpenings, OutputIsTheReferenceScanners) {
  const std::string units[] = {
      "/*x",   "#",   "#/*x'",  "\\\"",         "\\'", "L'",   "L\"",      "\"x", "'x",
      "/*/**", "/**", "/*\\\"", "\\\"\\\"\\\n", "'\\", "\"\\", "/*#\"'\\", "^ ",  "^\n",
  };
  // Endings that close some of the openings, or put a splice or a star run
  // where the remembered scans end; the last one reads on past the end of
  // the first read, so that closed literals follow a remembered stretch
  // after the buffer has moved.
  const std::string endings[] = {
      "",  "*/",        "**/",  "\n", "\"",
      "'", "\\\n\"x\"", "/**/", "^",  "\\\n" + repeated("ab ", 8130) + repeated("\"ok\" 'k' ", 40),
  };
  // Sizes that end the input inside a few units, and past the first reads.
  const size_t sizes[] = {7, 40, 9000};
  for (const std::string &unit : units)
    for (const std::string &ending : endings)
      for (size_t size : sizes)
        for (bool filter : {false, true}) {
          std::string input = repeated(unit, size) + ending;
          std::string expected_out, expected_err, out, err;
          srcsplit_reference(reinterpret_cast<const unsigned char *>(input.data()), input.size(),
                             filter, expected_out, expected_err);
          scan(input, filter, out, err);
          SCOPED_TRACE(::testing::Message()
                       << "unit " << ::testing::PrintToString(unit) << " to " << size
                       << " bytes, then " << ::testing::PrintToString(ending)
                       << (filter ? ", filtered" : ""));
          EXPECT_TRUE(out == expected_out) << "standard output differs";
          EXPECT_TRUE(err == expected_err) << "standard error differs";
        }
}

} // namespace
