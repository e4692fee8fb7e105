// The input runtime seen from outside: refills and growth, the end of
// input, the fatal errors, and failures to write standard output.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "srcsplit_run.h"

using srcsplit_test::lines;
using srcsplit_test::rec;
using srcsplit_test::run;

namespace {

TEST(InputRuntime, CommentLongerThanBufferAndReadIsOneRecord) {
  std::string comment = "/*" + std::string(100000 - 4, 'c') + "*/";
  comment[5000] = '\n';
  comment[20000] = '*';
  auto r = run("a " + comment + " b");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, rec("id", "a") + rec("comment", comment) + rec("id", "b"));
}

TEST(InputRuntime, UnterminatedLongCommentIsScannedAgainAfterItsSlash) {
  std::string body(100000, 'x');
  auto r = run("/*" + body);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, lines({"slash", "star"}) + rec("id", body));
}

TEST(InputRuntime, UnterminatedLongStringBacksUpToItsQuote) {
  std::string body(70000, 'y');
  auto r = run("\"" + body + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, rec("id", body) + "eol\n");
  EXPECT_EQ(r.err, "*\"");
}

TEST(InputRuntime, TokensAcrossManyRefillsComeOutUnchanged) {
  // Units of differing lengths so token ends fall on every offset of a read.
  const std::string unit = "abc 0x1F /* c */ \"s\\\"\" 'c' 1.5e3 ^^ #x\n$";
  const std::string unit_out = rec("id", "abc") + rec("int_hex", "1F") + rec("comment", "/* c */") +
                               "\"s\\\"\"\n" + rec("char", "'c'") + rec("flo_dec", "1.5e3") +
                               "snarf_cookie\nhash\n";
  std::string input, expected, err;
  for (int i = 0; i < 3000; ++i) {
    input += unit + std::string(i % 7, ' ');
    expected += unit_out;
    err += "*$";
  }
  auto r = run(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, err);
}

TEST(InputRuntime, StandardInputDirectoryIsAReadFailure) {
  auto r = kit_test::run_program(
      {.program = kit_test::program_path("srcsplit"), .argv = {"srcsplit"}, .stdin_path = "/"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "input in flex scanner failed\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define KIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ASAN 1
#endif
#endif

TEST(InputRuntime, BufferThatCannotGrowIsFatal) {
#ifdef KIT_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // Output before the long comment stays written.
  std::string input = "a\n/*" + std::string(48 << 20, 'x');
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit"},
                                  .input = input,
                                  .in_child = [] {
                                    struct rlimit limit = {24 << 20, 24 << 20};
                                    setrlimit(RLIMIT_AS, &limit);
                                  }});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "fatal error - scanner input buffer overflow\n");
  EXPECT_EQ(r.out, rec("id", "a") + "eol\n");
#endif
}

TEST(OutputErrors, FullDiskIsAWriteError) {
  for (const std::string &input : {std::string("x"), std::string(300000, 'y') + " z"}) {
    auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                    .argv = {"./srcsplit"},
                                    .input = input,
                                    .out = kit_test::stdout_mode::dev_full});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "./srcsplit: write error: No space left on device\n");
  }
}

TEST(OutputErrors, ClosedStandardOutputIsAWriteError) {
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit"},
                                  .input = "x",
                                  .out = kit_test::stdout_mode::closed});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "srcsplit: write error: Bad file descriptor\n");
}

TEST(OutputErrors, NothingWrittenNeedsNoWrite) {
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit", "--filter-snarfage"},
                                  .input = "x y z",
                                  .out = kit_test::stdout_mode::dev_full});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

} // namespace
