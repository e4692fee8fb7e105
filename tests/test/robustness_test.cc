// Any word the system passes is a word: long words, control and high
// bytes, empty words, words beyond ASCII; the standard-output states at
// exit. Deep nesting and an exhausted heap under tight limits are in
// limits_posix_test.cc.
#include <gtest/gtest.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;
using evaluator_test::test_request;
using kit_test::run_program;
using kit_test::run_request;

namespace {

// What a word must look like in a diagnostic with the locale that an empty
// environment or C.UTF-8 gives: escapes for the C escapes, the closing
// apostrophe and the backslash, octal for other control bytes, high bytes
// as they are.
std::string as_quoted(const std::string &word) {
  std::string out = "`";
  for (unsigned char c : word) {
    switch (c) {
    case '\a':
      out += "\\a";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\v':
      out += "\\v";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\'':
      out += "\\'";
      break;
    default:
      if (c >= 0x80 || (c >= 0x20 && c < 0x7f)) {
        out += static_cast<char>(c);
      } else {
        out += '\\';
        out += static_cast<char>('0' + (c >> 6));
        out += static_cast<char>('0' + ((c >> 3) & 7));
        out += static_cast<char>('0' + (c & 7));
      }
    }
  }
  return out + "'";
}

// Bytes 1 to 255; where words are UTF-8 (Windows), the characters 1 to
// 255 instead.
std::string every_byte() {
  std::string word;
  for (int c = 1; c < 256; ++c) {
    if (c < 0x80 || !words_are_utf8) {
      word += static_cast<char>(c);
    } else {
      word += static_cast<char>(0xC0 | c >> 6);
      word += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return word;
}

} // namespace

TEST(LongWords, AreOrdinaryWords) {
  std::string big(longest_word, 'a');
  std::string digits(longest_word, '9');
  std::string smaller = digits;
  smaller.back() = '8';
  expect_cases({
      {{big}, 0, ""},
      {{"-n", big}, 0, ""},
      {{"-z", big}, 1, ""},
      {{big, "=", big}, 0, ""},
      {{big, "!=", big.substr(1) + "b"}, 0, ""},
      {{"-l", big, "-eq", std::to_string(big.size())}, 0, ""},
      {{digits, "-gt", smaller}, 0, ""},
      {{"-" + digits.substr(1), "-lt", "-" + smaller.substr(1)}, 0, ""},
      {{"1", "-lt", digits}, 0, ""},
      {{"-e", big}, 1, ""}, // too long a name: the status call fails, silently
      {{"-t", digits}, 1, ""},
      {{big, "-eq", "1"}, 2, "test: invalid integer `" + big + "'\n"},
      {{"-t", big}, 2, "test: invalid integer `" + big + "'\n"},
      {{big, big}, 2, "test: missing argument after `" + big + "'"},
  });
}

TEST(LongWords, AMegabyteCommandLine) {
  if (8 * longest_word > longest_command_line)
    GTEST_SKIP() << short_command_line;
  std::string big(longest_word, 'b');
  std::vector<std::string> words;
  for (int i = 0; i < 8; ++i) {
    if (i)
      words.push_back("-a");
    words.push_back(big);
  }
  expect_cases({{words, 0, ""}});
  words.push_back("extra");
  expect_cases({{words, 2, "test: extra argument `extra'"}});
}

TEST(LongWords, ManyWords) {
  std::vector<std::string> words;
  // As many as the command line holds, up to 50,000 pairs.
  for (size_t i = 0; i < 50000 && 5 * i + 1024 < longest_command_line; ++i)
    words.insert(words.end(), {"x", "-a"});
  words.push_back("");
  expect_cases({{words, 1, ""}});
  words.back() = "y";
  expect_cases({{words, 0, ""}});
}

TEST(LongWords, QuotedWordsPastTheStaticSlot) {
  // 253 bytes quote to 255 and fit the first slot's own storage; longer
  // renderings move it to the heap.
  for (size_t n : {253, 254, 255, 256, 300, 1000}) {
    std::string word(n, 'x');
    expect_cases({{{word, "-eq", "0"}, 2, "test: invalid integer `" + word + "'\n"}});
  }
  std::string controls(1000, '\x01');
  expect_cases(
      {{{controls, "-eq", "0"}, 2, "test: invalid integer " + as_quoted(controls) + "\n"}});
}

TEST(OddBytes, ControlHighAndEmptyWords) {
  std::string all = every_byte();
  expect_cases({
      {{all}, 0, ""},
      {{"-n", all}, 0, ""},
      {{all, "=", all}, 0, ""},
      {{all, "!=", all.substr(1)}, 0, ""},
      {{"-l", all, "-eq", std::to_string(all.size())}, 0, ""},
      {{"-e", all}, 1, ""},
      {{all, "-eq", "1"}, 2, "test: invalid integer " + as_quoted(all) + "\n"},
      {{"x", "-a", all, all}, 2, "test: extra argument " + as_quoted(all)},
      {{all, all}, 2, "test: missing argument after " + as_quoted(all)},
      {{"", "", ""}, 2, "test: : binary operator expected\n"},
      {{"", "", "", ""}, 2, "test: extra argument `'"},
      {{"", "-a", "", "-o", ""}, 1, ""},
      {{"(", "", ")", "-o", ""}, 1, ""},
      {{"-\x01", "x"}, 2, "test: -\x01: unary operator expected\n"},
      {{"a", "\n", "b"}, 2, "test: \n: binary operator expected\n"},
  });
}

TEST(OddBytes, AHighByteAloneIsAByte) {
  if (words_are_utf8)
    GTEST_SKIP() << "a Windows command line is UTF-16: its words reach a program as UTF-8, "
                    "never as other bytes";
  expect_cases({
      {{"-\xff", "x"}, 2, "test: -\xff: unary operator expected\n"},
      {{"\xe9", "=", "\xe9"}, 0, ""},
      {{"\xe9", "=", "\xc9"}, 1, ""},
      {{"-l", "\xe9\xe9", "-eq", "2"}, 0, ""},
      {{"caf\xe9", "-lt", "1"}, 2, "test: invalid integer `caf\xe9'\n"},
  });
  auto request = test_request({"abc", "def"});
  request.argv[0] = "\x01weird\xff";
  EXPECT_EQ(run_program(request).err, "\x01weird\xff: missing argument after `def'");
}

class WordsBeyondAscii : public FileFixture {};

TEST_F(WordsBeyondAscii, ReachTheFileSystemIntact) {
  // Two-, three- and four-byte characters, each a name of its own.
  const std::string names[] = {"caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                               "\xe4\xb8\xad\xe6\x96\x87"};
  for (const auto &name : names)
    make_file(name, "x");
  make_dir("\xc3\xa5r");
  expect_cases(
      {
          {{"-f", names[0]}, 0, ""},
          {{"-s", names[1]}, 0, ""},
          {{"-e", names[2]}, 0, ""},
          {{"-e", names[3]}, 0, ""},
          {{"-d", "\xc3\xa5r"}, 0, ""},
          {{"-e", "caf\xc3\xa8"}, 1, ""}, // one letter apart
          {{"-e", "\xf0\x9f\x98\x81"}, 1, ""},
          {{names[0], "-ef", names[0]}, 0, ""},
          {{names[0], "-ef", names[1]}, 1, ""},
          {{names[2], "=", "\xf0\x9f\x98\x80"}, 0, ""},
          {{"-l", names[2], "-eq", "4"}, 0, ""},
          {{names[1], "-eq", "1"}, 2, "test: invalid integer `\xe2\x82\xac'\n"},
      },
      dir);
}

TEST(OddBytes, QuotingIsTheSameInAUtf8Locale) {
  std::string all = every_byte();
  for (std::vector<std::string> env :
       {std::vector<std::string>{"LANG=C.UTF-8"}, {"LC_ALL=C.UTF-8"}, {"LANG=no_such_locale"}}) {
    SCOPED_TRACE(env[0]);
    for (const auto &words : std::vector<std::vector<std::string>>{
             {all, "-eq", "1"}, {"-t", "caf\xc3\xa9"}, {"x", "-a", "\xe2\x80\x9c", "y"}}) {
      auto request = test_request(words);
      request.env = env;
      auto in_c = run_program(test_request(words));
      auto r = run_program(request);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, in_c.err);
    }
  }
}

TEST(StandardOutput, ClosedOrFullChangesNothing) {
  // The program writes nothing to standard output, so a closed one is not
  // reported and a full one closes cleanly: the status stays the
  // expression's.
  for (auto mode : {kit_test::stream_mode::closed, kit_test::stream_mode::dev_full}) {
    SCOPED_TRACE(mode == kit_test::stream_mode::closed ? "closed" : "/dev/full");
    struct variant {
      std::vector<std::string> words;
      int status;
      std::string err;
    };
    for (const auto &v : std::vector<variant>{
             {{}, 1, ""},
             {{"x"}, 0, ""},
             {{""}, 1, ""},
             {{"1", "-eq", "1"}, 0, ""},
             {{"1x", "-eq", "1"}, 2, "test: invalid integer `1x'\n"},
             {{"a", "b"}, 2, "test: missing argument after `b'"},
         }) {
      auto request = test_request(v.words);
      request.out = mode;
      auto r = run_program(request);
      EXPECT_EQ(r.status, v.status) << evaluator_test::describe(v.words);
      EXPECT_EQ(r.err, v.err) << evaluator_test::describe(v.words);
    }
  }
}
