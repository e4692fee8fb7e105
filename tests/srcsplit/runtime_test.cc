// The input runtime seen from outside: refills and growth, the end of
// input, the fatal errors, and failures to write standard output.
#include <gtest/gtest.h>

#include "input.h"
#include "srcsplit_run.h"

using srcsplit_test::lines;
using srcsplit_test::rec;
using srcsplit_test::run;

namespace {

// The record must hold all 100000 bytes, delimiters included, so the scanner has to keep the start
// of the token while it goes on reading.
TEST(InputRuntime, CommentLongerThanBufferAndReadIsOneRecord) {
  std::string comment = "/*" + std::string(100000 - 4, 'c') + "*/";
  // Two bytes that must not end the comment: a newline, which is to come out raw inside the
  // record, and a star with no slash after it.
  comment[5000] = '\n';
  comment[20000] = '*';
  auto r = run("a " + comment + " b");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, rec("id", "a") + rec("comment", comment) + rec("id", "b"));
}

// Only the end of input shows that the comment never closes. By then 100002 bytes are pending, and
// all but the slash must still be there to be scanned as a star and one identifier.
TEST(InputRuntime, UnterminatedLongCommentIsScannedAgainAfterItsSlash) {
  std::string body(100000, 'x');
  auto r = run("/*" + body);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, lines({"slash", "star"}) + rec("id", body));
}

// The newline rules the string out after 70001 bytes. The quote alone goes to standard error, as
// *", and the text after it is scanned as ordinary code.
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
  // The hexadecimal record drops its 0x, the string stands bare on its line, and #x with its
  // newline gives a single hash and no eol. The $ gives nothing here but *$ on standard error.
  const std::string unit_out = rec("id", "abc") + rec("int_hex", "1F") + rec("comment", "/* c */") +
                               "\"s\\\"\"\n" + rec("char", "'c'") + rec("flo_dec", "1.5e3") +
                               "snarf_cookie\nhash\n";
  std::string input, expected, err;
  for (int i = 0; i < 3000; ++i) {
    // A unit is 40 bytes and gets 0 to 6 spaces, so seven rounds take 301 bytes and the whole
    // input 128994.
    input += unit + std::string(i % 7, ' ');
    expected += unit_out;
    err += "*$";
  }
  auto r = run(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, err);
}

// Tokens whose deciding bytes (a star before a slash, a backslash before a
// quote or newline, the end of a line or of the input) fall on either side
// of the end of a read, at every offset.
struct straddle_case {
  // Label for failure messages; out leaves off the hash line that the filler before the text
  // produces.
  const char *what;
  std::string text;
  std::string out;
  std::string err;
};

const straddle_case straddle_cases[] = {
    {"star pair before a slash", "/* a **/ b */", rec("comment", "/* a **/ b */"), ""},
    {"odd star run closes", "/* x ***/", rec("comment", "/* x ***/"), ""},
    {"even star run at the end", "/* x **/",
     lines({"slash", "star"}) + rec("id", "x") + lines({"star", "star", "slash"}), ""},
    {"escaped quote", "\"a\\\"b\"", "\"a\\\"b\"\n", ""},
    {"splice in a string", "\"ab\\\ncd\" x", rec("id", "ab") + rec("id", "cd") + rec("id", "x"),
     "*\"*\""},
    {"unterminated string", "\"abc", rec("id", "abc"), "*\""},
    {"escaped apostrophe", "'\\''", rec("char", "'\\''"), ""},
    {"wide literals", "L'a'L\"s\"", rec("char", "L'a'") + "L\"s\"\n", ""},
    {"L before an unclosed apostrophe", "L'", rec("id", "L"), "*'"},
    {"preprocessor line", "#x y\nz", "hash\n" + rec("id", "z"), ""},
    {"preprocessor line at the end", "#define X 1",
     rec("id", "define") + rec("id", "X") + rec("int_dec", "1"), "*#"},
    {"identifier", "abcdefghijklmnopqrstuvwxyz_0123456789 q",
     rec("id", "abcdefghijklmnopqrstuvwxyz_0123456789") + rec("id", "q"), ""},
};

// With before at 1, only the first byte of the text fits in the first INPUT_READ_SIZE bytes; at
// the text's length the input ends exactly there, and at one more it ends a byte short. The
// two-byte L' is thus tried at 1, 2 and 3.
TEST(InputRuntime, TokensStraddlingTheEndOfAReadAreUnchanged) {
  for (const straddle_case &c : straddle_cases)
    for (size_t before = 1; before <= c.text.size() + 1; ++before) {
      // A preprocessor line fills the input up to the token's start.
      size_t start = INPUT_READ_SIZE - before;
      // The filler needs at least two bytes, or the newline would overwrite the #.
      std::string input(start, 'p');
      input.front() = '#';
      input.back() = '\n';
      input += c.text;
      auto r = run(input);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "hash\n" + c.out) << c.what << ", " << before << " bytes before the end";
      EXPECT_EQ(r.err, c.err) << c.what << ", " << before << " bytes before the end";
    }
}

// On POSIX systems a directory opens for reading but its reads fail, which must not pass for an
// empty input with status 0.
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
// The test for __has_feature is nested because a compiler without it could not parse the call in
// the same condition.
#define KIT_ASAN 1
#endif
#endif

// An unclosed comment has to be held whole, and its 48 MiB cannot fit in the 24 MiB of address
// space the child is allowed.
TEST(InputRuntime, BufferThatCannotGrowIsFatal) {
#ifdef KIT_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  if (kit_test::emulated())
    GTEST_SKIP() << kit_test::address_limit_binds_emulator;
  if (!kit_test::in_child_supported())
    GTEST_SKIP() << kit_test::no_in_child;
  // Output before the long comment stays written.
  std::string input = "a\n/*" + std::string(48 << 20, 'x');
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit"},
                                  .input = input,
                                  .in_child = [] { kit_test::limit_address_space(24 << 20); }});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "fatal error - scanner input buffer overflow\n");
  EXPECT_EQ(r.out, rec("id", "a") + "eol\n");
#endif
}

TEST(OutputErrors, FullDiskIsAWriteError) {
  // The outputs are 11 and 300021 bytes long, and a failure must be reported once for either.
  for (const std::string &input : {std::string("x"), std::string(300000, 'y') + " z"}) {
    // The message is expected to begin with argv[0] as given here, ./srcsplit, and not with the
    // path of the program that runs.
    auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                    .argv = {"./srcsplit"},
                                    .input = input,
                                    .out = kit_test::stream_mode::dev_full});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              std::string("./srcsplit: write error: ") + kit_test::full_output_error() + "\n");
  }
}

TEST(OutputErrors, ClosedStandardOutputIsAWriteError) {
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit"},
                                  .input = "x",
                                  .out = kit_test::stream_mode::closed});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "srcsplit: write error: Bad file descriptor\n");
}

// The filter leaves nothing of these plain identifiers, so even a full device is no error.
TEST(OutputErrors, NothingWrittenNeedsNoWrite) {
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit", "--filter-snarfage"},
                                  .input = "x y z",
                                  .out = kit_test::stream_mode::dev_full});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

} // namespace
