// The token rules: longest match, the first rule on ties, backing up at a
// dead end or at the end of input, and what each rule writes.
#include <gtest/gtest.h>

#include "srcsplit_run.h"

using srcsplit_test::lines;
using srcsplit_test::rec;
using srcsplit_test::run;

namespace {

// One row of a table: the bytes typed in and the exact bytes expected on standard output and
// standard error. The arrays below go through ValuesIn to TokenRules, whose single test runs the
// program once for each row. The byte fields are std::string, not char pointers, because some rows
// carry NUL bytes that a pointer would cut short.
struct token_case {
  const char *what;
  std::string input;
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's label when it fails, so
// it has to stay in the same namespace as token_case.
void PrintTo(const token_case &c, std::ostream *os) {
  *os << c.what;
}

class TokenRules : public ::testing::TestWithParam<token_case> {};

// Status 0 is demanded of every row, including those with bytes reported on standard error: a byte
// that no rule matches is reported and skipped, and the scan still succeeds.
TEST_P(TokenRules, WritesTheExpectedLines) {
  const token_case &c = GetParam();
  auto r = run(c.input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

using namespace std::string_literals;

// The records leave out the prefix that marks the base: 017 is written as 17 and 0x1Fu as 1Fu. For
// 00 the octal and decimal rules both match two bytes, and octal wins the tie; for 0179 octal
// stops after 017 while decimal takes all four bytes, so decimal wins. Dead ends return to the
// last complete match: 1e+ has no exponent digit, so the scan gives back two bytes and yields 1,
// then e, then plus.
const token_case numbers[] = {
    {"octal", "017", rec("int_oct", "17"), ""},
    {"lone zero is decimal", "0", rec("int_dec", "0"), ""},
    {"octal wins the tie", "00", rec("int_oct", "0"), ""},
    {"8 is no octal digit", "08", rec("int_dec", "08"), ""},
    {"longer decimal beats octal", "0179", rec("int_dec", "0179"), ""},
    {"hex with suffix", "0x1Fu", rec("int_hex", "1Fu"), ""},
    {"upper X", "0XaB", rec("int_hex", "aB"), ""},
    {"0x backs up to 0", "0x", rec("int_dec", "0") + rec("id", "x"), ""},
    {"0x then no hex digit", "0xg", rec("int_dec", "0") + rec("id", "xg"), ""},
    {"hex has no exponent", "0x1p3", rec("int_hex", "1") + rec("id", "p3"), ""},
    {"no u with l", "42ul", rec("int_dec", "42u") + rec("id", "l"), ""},
    {"no u with L", "100uL", rec("int_dec", "100u") + rec("id", "L"), ""},
    {"LL", "42LL", rec("int_dec", "42LL"), ""},
    {"mixed lL", "7lL", rec("int_dec", "7lL"), ""},
    {"LL then u", "42LLu", rec("int_dec", "42LL") + rec("id", "u"), ""},
    {"trailing dot", "1.", rec("flo_dec", "1."), ""},
    {"leading dot with suffix", ".5f", rec("flo_dec", ".5f"), ""},
    {"leading zero float", "01.5", rec("flo_dec", "01.5"), ""},
    {"exponent only", "1e5", rec("flo_dec", "1e5"), ""},
    {"full float", "3.25E-10L", rec("flo_dec", "3.25E-10L"), ""},
    {"e without digits", "1.e", rec("flo_dec", "1.") + rec("id", "e"), ""},
    {"sign without digits", "1e+", rec("int_dec", "1") + rec("id", "e") + "plus\n", ""},
    {"dot then exponent", ".e5", "dot\n" + rec("id", "e5"), ""},
    {"two floats", "1..2", rec("flo_dec", "1.") + rec("flo_dec", ".2"), ""},
    {"two dots", "..", lines({"dot", "dot"}), ""},
    {"four dots", "....", lines({"ellipsis", "dot"}), ""},
    {"float then dots", "1...", rec("flo_dec", "1.") + lines({"dot", "dot"}), ""},
};
INSTANTIATE_TEST_SUITE_P(Numbers, TokenRules, ::testing::ValuesIn(numbers));

const token_case comments[] = {
    {"empty comment", "/**/", rec("comment", "/**/"), ""},
    {"odd stars", "/***/", lines({"slash", "star", "star", "star", "slash"}), ""},
    {"star run closes", "/* x ***/", rec("comment", "/* x ***/"), ""},
    {"pair swallows the star", "/* a **/ b /* c */", rec("comment", "/* a **/ b /* c */"), ""},
    {"unclosed after a pair", "/* x **/",
     lines({"slash", "star"}) + rec("id", "x") + lines({"star", "star", "slash"}), ""},
    {"unterminated", "/* abc", lines({"slash", "star"}) + rec("id", "abc"), ""},
    {"spans lines", "/* a\n b */\n", rec("comment", "/* a\n b */") + "eol\n", ""},
    {"quote inside", "/* \"x' */", rec("comment", "/* \"x' */"), ""},
};
INSTANTIATE_TEST_SUITE_P(Comments, TokenRules, ::testing::ValuesIn(comments));

// A hash takes the rest of its line, newline included, and yields one hash line, so no eol follows
// it. Without a newline that rule cannot match: the hash is reported on standard error as *# and
// the rest is scanned as ordinary tokens. Newlines and the blanks around them fold into one eol,
// but a comment between two newlines leaves one on each side. A carriage return is not a blank and
// is reported.
const token_case lines_and_blanks[] = {
    {"include line", "#include <stdio.h>\n", "hash\n", ""},
    {"hash mid line", "x # y\nz", rec("id", "x") + "hash\n" + rec("id", "z"), ""},
    {"hash without newline", "#define X 1",
     rec("id", "define") + rec("id", "X") + rec("int_dec", "1"), "*#"},
    {"one eol for a run", "x\n\n\n  y", rec("id", "x") + "eol\n" + rec("id", "y"), ""},
    {"blanks before newline", "x \t\n", rec("id", "x") + "eol\n", ""},
    {"comment between line ends", "\n/* c */\n", "eol\n" + rec("comment", "/* c */") + "eol\n", ""},
    {"line splice is blank", "a\\\nb", rec("id", "a") + rec("id", "b"), ""},
    {"lone backslash", "\\x", rec("id", "x"), "*\\"},
    {"vertical tab and form feed", "a\v\fb", rec("id", "a") + rec("id", "b"), ""},
    {"carriage return is no blank", "a\r\n", rec("id", "a") + "eol\n", "*\r"},
    {"last line without newline", "a b\nc",
     rec("id", "a") + rec("id", "b") + "eol\n" + rec("id", "c"), ""},
    {"empty input", "", "", ""},
};
INSTANTIATE_TEST_SUITE_P(LinesAndBlanks, TokenRules, ::testing::ValuesIn(lines_and_blanks));

// Strings are written bare with their quotes, while character literals get a named record that
// keeps both the quotes and any L. A raw newline may stand inside either kind, but a backslash
// before a newline ends the attempt at a string: the opening quote is reported, abc and def become
// identifiers, and the second quote, now with nothing to close it, is reported as well.
const token_case literals[] = {
    {"empty char is two reports", "''", "", "*'*'"},
    {"multi-char", "'ab'", rec("char", "'ab'"), ""},
    {"escaped quote", "'\\''", rec("char", "'\\''"), ""},
    {"raw newline in char", "'a\nb'", rec("char", "'a\nb'"), ""},
    {"wide char", "L'a'", rec("char", "L'a'"), ""},
    {"L alone", "L", rec("id", "L"), ""},
    {"L then unclosed quote", "L'", rec("id", "L"), "*'"},
    {"identifier", "_a1 b_2", rec("id", "_a1") + rec("id", "b_2"), ""},
    {"string", "\"a b\"", "\"a b\"\n", ""},
    {"empty string", "\"\"", "\"\"\n", ""},
    {"escaped quote in string", "\"a\\\"b\"", "\"a\\\"b\"\n", ""},
    {"wide string", "L\"s\"", "L\"s\"\n", ""},
    {"raw newline in string", "\"a\nb\"", "\"a\nb\"\n", ""},
    {"splice ends a string", "\"abc\\\ndef\" x",
     rec("id", "abc") + rec("id", "def") + rec("id", "x"), "*\"*\""},
    {"unterminated string", "\"abc", rec("id", "abc"), "*\""},
};
INSTANTIATE_TEST_SUITE_P(Literals, TokenRules, ::testing::ValuesIn(literals));

// Two carets form a cookie even with blanks or a newline between them; a carriage return is
// neither, so it keeps them apart. Longest match works from the left: >>>= gives >> and then >=,
// since the third byte rules out >>=. The s suffix keeps embedded NULs: "a\0b"s holds three bytes,
// where a plain literal converted to std::string would end after the a.
const token_case punctuation[] = {
    {"cookie", "^^", "snarf_cookie\n", ""},
    {"cookie with blank", "^ ^", "snarf_cookie\n", ""},
    {"cookie over a newline", "^\n^", "snarf_cookie\n", ""},
    {"carets around a word", "^ x ^", "caret\n" + rec("id", "x") + "caret\n", ""},
    {"xor assign", "^=", "logxor_assign\n", ""},
    {"cookie then assign", "^^=", lines({"snarf_cookie", "assign"}), ""},
    {"carriage return splits a cookie", "^\r^", lines({"caret", "caret"}), "*\r"},
    {"dec then gt", "a-->b", rec("id", "a") + lines({"dec", "gt"}) + rec("id", "b"), ""},
    {"inc then plus", "i+++j", rec("id", "i") + lines({"inc", "plus"}) + rec("id", "j"), ""},
    {"shift then ge", ">>>=", lines({"right_shift", "ge"}), ""},
    {"and then assign", "&&=", lines({"and", "assign"}), ""},
    {"no digraph for %:", "%:", lines({"percent", "colon"}), ""},
    {"digraph brace", "<%>", lines({"brace_open", "gt"}), ""},
    {"dollar then id", "$x", rec("id", "x"), "*$"},
    {"odd bytes", "@`$", "", "*@*`*$"},
    {"NUL is reported with its byte", "a\0b"s, rec("id", "a") + rec("id", "b"), "*\0"s},
    {"NUL kept inside a comment", "/*\0*/"s, rec("comment", "/*\0*/"s), ""},
    {"NUL kept inside a string", "\"a\0\""s, "\"a\0\"\n"s, ""},
};
INSTANTIATE_TEST_SUITE_P(Punctuation, TokenRules, ::testing::ValuesIn(punctuation));

// One run covers the whole table, so a wrong name shows up as a difference in the joined output.
// The alternative spellings <% %> <: :> must give the same names as the brackets they stand for.
TEST(TokenNames, EveryPunctuatorHasItsName) {
  const char *const table[][2] = {
      {"...", "ellipsis"},
      {">>=", "shift_right_assign"},
      {"<<=", "shift_left_assign"},
      {"+=", "add_assign"},
      {"-=", "sub_assign"},
      {"*=", "mul-assign"},
      {"/=", "div_assign"},
      {"%=", "mod_assign"},
      {"&=", "logand_assign"},
      {"^=", "logxor_assign"},
      {"|=", "logior_assign"},
      {">>", "right_shift"},
      {"<<", "left_shift"},
      {"++", "inc"},
      {"--", "dec"},
      {"->", "ptr"},
      {"&&", "and"},
      {"||", "or"},
      {"<=", "le"},
      {">=", "ge"},
      {"==", "eq"},
      {"!=", "ne"},
      {"{", "brace_open"},
      {"<%", "brace_open"},
      {"}", "brace_close"},
      {"%>", "brace_close"},
      {"[", "bracket_open"},
      {"<:", "bracket_open"},
      {"]", "bracket_close"},
      {":>", "bracket_close"},
      {";", "semicolon"},
      {",", "comma"},
      {":", "colon"},
      {"=", "assign"},
      {"(", "paren_open"},
      {")", "paren_close"},
      {".", "dot"},
      {"&", "amp"},
      {"!", "bang"},
      {"~", "tilde"},
      {"-", "minus"},
      {"+", "plus"},
      {"*", "star"},
      {"/", "slash"},
      {"%", "percent"},
      {"<", "lt"},
      {">", "gt"},
      {"^", "caret"},
      {"|", "pipe"},
      {"?", "question"},
  };
  std::string input, expected;
  for (auto &row : table) {
    // The blank keeps neighbouring rows from joining into a longer punctuator. It does not
    // separate carets, so a row that starts with a caret must not directly follow the lone ^ row,
    // or the two would be read as a cookie.
    input += std::string(row[0]) + " ";
    expected += std::string(row[1]) + "\n";
  }
  auto r = run(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

// The 128 bytes from 0x80 up are each reported alone as a star and the byte, with no grouping into
// multibyte characters, and none of them reaches standard output.
TEST(TokenNames, EveryHighByteIsReported) {
  std::string input, expected;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    input += (char)b;
    expected += "*";
    expected += (char)b;
  }
  auto r = run(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, expected);
}

// Filtering is switched on by an exact match of the first argument. A suffix, another letter case
// or a later position leaves the output whole, and such arguments are ignored without an error.
TEST(CommandLine, OnlyTheExactFirstArgumentFilters) {
  const std::string input = "a ^^ b ^^ c";
  const std::vector<std::string> unfiltered[] = {
      {"srcsplit", "--filter-snarfage=1"},
      {"srcsplit", "--FILTER-SNARFAGE"},
      {"srcsplit", "x", "--filter-snarfage"},
  };
  const std::string all =
      rec("id", "a") + "snarf_cookie\n" + rec("id", "b") + "snarf_cookie\n" + rec("id", "c");
  for (auto &argv : unfiltered) {
    // The run helper builds its own argument list, so these cases call run_program directly.
    auto r = kit_test::run_program(
        {.program = kit_test::program_path("srcsplit"), .argv = argv, .input = input});
    EXPECT_EQ(r.status, 0) << argv[1];
    EXPECT_EQ(r.out, all) << argv[1];
  }
  auto r = kit_test::run_program({.program = kit_test::program_path("srcsplit"),
                                  .argv = {"srcsplit", "--filter-snarfage", "extra"},
                                  .input = input});
  // With the filter on, a before the first cookie and c after the second are dropped, while b and
  // both cookies are written. The trailing extra argument changes nothing.
  EXPECT_EQ(r.out, "snarf_cookie\n" + rec("id", "b") + "snarf_cookie\n");
}

} // namespace
