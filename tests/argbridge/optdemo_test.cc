// The example host, run as a user would run it.
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the list by value, so putting the program's name in front as argv[0] changes only this
// copy; callers pass just the words a user would type after the command.
kit_test::run_result optdemo(std::vector<std::string> args) {
  args.insert(args.begin(), "optdemo");
  return kit_test::run_program({.program = kit_test::program_path("optdemo"), .argv = args});
}

TEST(Optdemo, ShowsEveryExportedVariable) {
  // Verbose and include are each given once in short and once in long form, so both must count 2.
  // The text after -o holds quotes and a backslash to exercise the escaping of written strings.
  auto r = optdemo({"-v", "--verbose", "-o", "a \"b\" \\c", "-j", "-3", "-I", "src",
                    "--include=l b", "--no-color", "-e", "opt-args-include"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The whole output is compared, so order, padding and absent lines count too: retries is not
  // given and must have no opt-arg line. The last line has no name because it is the value of the
  // -e expression.
  EXPECT_EQ(r.out, "opt-enabled-verbose  #t\n"
                   "have-opt-verbose     #t\n"
                   "opt-ct-verbose       2\n"
                   "opt-enabled-output   #t\n"
                   "have-opt-output      #t\n"
                   "opt-arg-output       \"a \\\"b\\\" \\\\c\"\n"
                   "opt-enabled-jobs     #t\n"
                   "have-opt-jobs        #t\n"
                   "opt-arg-jobs         -3\n"
                   "opt-enabled-include  #t\n"
                   "have-opt-include     #t\n"
                   "opt-ct-include       2\n"
                   "opt-args-include     (\"src\" \"l b\")\n"
                   "opt-enabled-color    #f\n"
                   "have-opt-color       #t\n"
                   "opt-arg-color        #f\n"
                   "opt-enabled-retries  #t\n"
                   "have-opt-retries     #f\n"
                   "(\"src\" \"l b\")\n");
}

TEST(Optdemo, DefaultsAndErrors) {
  auto r = optdemo({"--retries=4"});
  EXPECT_EQ(r.status, 0);
  // Neither jobs nor color is on the command line, so 1 and #t are their defaults.
  EXPECT_NE(r.out.find("opt-arg-jobs         1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("opt-arg-color        #t\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("opt-arg-retries      4\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("opt-ct-verbose"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("eval"), std::string::npos) << "the host's own options stay out";

  // Usage errors exit with 2: an unknown option, a value that is no number, a missing value, and
  // an output option given twice. An expression that fails to evaluate exits with 1 instead.
  EXPECT_EQ(optdemo({"--bogus"}).status, 2);
  EXPECT_EQ(optdemo({"-j", "x"}).status, 2);
  EXPECT_EQ(optdemo({"-o"}).status, 2);
  EXPECT_EQ(optdemo({"-o", "a", "-o", "b"}).status, 2);
  auto bad = optdemo({"-e", "(undefined-thing"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "optdemo: line 1: unterminated list\n");
}

TEST(Optdemo, AFailedWriteIsNeverASuccess) {
  // The long value is written straight from printf, whose failed write
  // leaves nothing buffered for the last flush to fail on.
  std::string long_value = "\"" + std::string(5000, 'a') + "\"";
  // The cases vary how much is written before the failure: only the short table, a long expression
  // value after it, or a table that is itself long because of a 100,000-character option value.
  // The last has stdout closed rather than full.
  struct {
    kit_test::stream_mode out;
    std::vector<std::string> args;
  } cases[] = {
      {kit_test::stream_mode::dev_full, {"-v"}},
      {kit_test::stream_mode::dev_full, {"-e", long_value}},
      {kit_test::stream_mode::dev_full, {"-o", std::string(100000, 'o'), "-e", long_value}},
      {kit_test::stream_mode::closed, {"-e", long_value}},
  };
  for (auto &c : cases) {
    // With the name in front, args[1] in the failure messages below is the case's first option.
    c.args.insert(c.args.begin(), "optdemo");
    auto r = kit_test::run_program(
        {.program = kit_test::program_path("optdemo"), .argv = c.args, .out = c.out});
    EXPECT_EQ(r.status, 2) << c.args[1] << " " << c.args.size();
    EXPECT_EQ(r.err, "optdemo: write error\n") << c.args[1] << " " << c.args.size();
  }
}

} // namespace
