// Rules by word count, the general expression grammar and the syntax
// diagnostics, on words that name no files.
#include <gtest/gtest.h>

#include "run_test.h"

using evaluator_test::expect_cases;

// A single word is only tested for being empty, so operators, parentheses and options such as
// "--help" count as plain strings here. No words at all is false, not an error.
TEST(Dispatch, OneWordIsTrueWhenNotEmpty) {
  expect_cases({
      {{}, 1, ""},
      {{""}, 1, ""},
      {{"x"}, 0, ""},
      {{"-n"}, 0, ""},
      {{"-z"}, 0, ""},
      {{"!"}, 0, ""},
      {{"("}, 0, ""},
      {{")"}, 0, ""},
      {{"]"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"-e"}, 0, ""},
      {{"-f"}, 0, ""},
      {{"-t"}, 0, ""},
  });
}

// A dash with one more character in first place is taken for a unary operator, so "-q" and "--"
// are reported as unknown ones. "-" alone and the longer "-ab" are plain strings, and the
// complaint is then about what should follow the second word. The "missing argument" and "extra
// argument" texts end without a newline, unlike the "operator expected" ones; keep that difference
// when adding rows.
TEST(Dispatch, TwoWords) {
  expect_cases({
      {{"!", ""}, 0, ""},
      {{"!", "x"}, 1, ""},
      {{"-n", "x"}, 0, ""},
      {{"-z", ""}, 0, ""},
      {{"(", ")"}, 2, "test: missing argument after `)'"},
      {{"abc", "def"}, 2, "test: missing argument after `def'"},
      {{"-", "x"}, 2, "test: missing argument after `x'"},
      {{"-ab", "x"}, 2, "test: missing argument after `x'"},
      {{"", ""}, 2, "test: missing argument after `'"},
      {{"-q", "x"}, 2, "test: -q: unary operator expected\n"},
      {{"--", "x"}, 2, "test: --: unary operator expected\n"},
      {{"-N", "x"}, 2, "test: extra argument `-N'"},
      {{"-o", "x"}, 2, "test: extra argument `-o'"},
  });
}

// A binary operator in the middle wins over the meaning of the first word: "! = x" compares "!"
// with "x" and is false, and "( = (" compares two equal strings. Only otherwise does "!" negate
// the two words after it, or a pair of parentheses enclose one word.
TEST(Dispatch, ThreeWords) {
  expect_cases({
      {{"a", "<", "b"}, 2, "test: <: binary operator expected\n"},
      {{"a", "==", "b"}, 2, "test: ==: binary operator expected\n"},
      {{"a", ">", "b"}, 2, "test: >: binary operator expected\n"},
      {{"!", "=", "x"}, 1, ""},
      {{"(", "=", "("}, 0, ""},
      {{")", "!=", "("}, 0, ""},
      {{"-a", "=", "-a"}, 0, ""},
      {{"(", "x", ")"}, 0, ""},
      {{"(", "", ")"}, 1, ""},
      {{"(", "-a", ")"}, 0, ""},
      {{"!", "-n", ""}, 0, ""},
      {{"!", "!", "x"}, 0, ""},
      {{"!", "-q", "x"}, 2, "test: -q: unary operator expected\n"},
      {{"x", "-a", "y"}, 0, ""},
      {{"", "-o", "y"}, 0, ""},
      {{"", "-a", "y"}, 1, ""},
      {{"x", "-o", ""}, 0, ""},
  });
}

// A leading "!" inverts the three-word result: "a = b" is false, so "! a = b" is true. Parentheses
// at both ends leave two words to judge by the two-word rules, but the diagnostics see the closing
// one: "( x y )" complains after ")", where "x y" alone would complain after "y".
TEST(Dispatch, FourWords) {
  expect_cases({
      {{"!", "a", "=", "b"}, 0, ""},
      {{"!", "a", "=", "a"}, 1, ""},
      {{"!", "(", "x", ")"}, 1, ""},
      {{"(", "!", "x", ")"}, 1, ""},
      {{"(", "!", "", ")"}, 0, ""},
      {{"(", "-n", "x", ")"}, 0, ""},
      {{"(", "x", "y", ")"}, 2, "test: missing argument after `)'"},
      {{"(", "-N", "x", ")"}, 2, "test: extra argument `x'"},
      {{"x", "-a", "y", "-a"}, 2, "test: missing argument after `-a'"},
      {{"x", "-a", "-o", "y"}, 0, ""},
      {{"x", "-a", "-q", "y"}, 2, "test: -q: unary operator expected\n"},
      {{"x", "y", "z", "w"}, 2, "test: extra argument `y'"},
  });
}

// From five words on the general grammar reads as much as it can, and the first word it cannot use
// is reported. So "! = x -a y" negates the string "=" and stops at "x", although the three words
// "! = x" are a comparison.
TEST(Dispatch, WordsLeftOverAreReported) {
  expect_cases({
      {{"a", "b", "c", "d", "e"}, 2, "test: extra argument `b'"},
      {{"!", "=", "x", "-a", "y"}, 2, "test: extra argument `x'"},
      {{"x", "-a", "y", "z", "w"}, 2, "test: extra argument `z'"},
      {{"x", "-a", "y", "it's", "w"}, 2, "test: extra argument `it\\'s'"},
  });
}

// The first row is a or (b and ""), which is true; read from left to right it would be (a or b)
// and "", which is false. The second row is ("" and b) or c, true, where a tighter "-o" would make
// it false.
TEST(Grammar, AndBindsTighterThanOr) {
  expect_cases({
      {{"a", "-o", "b", "-a", ""}, 0, ""},
      {{"", "-a", "b", "-o", "c"}, 0, ""},
      {{"", "-o", "", "-o", "c"}, 0, ""},
      {{"a", "-a", "b", "-a", ""}, 1, ""},
      {{"", "-o", "b", "-a", ""}, 1, ""},
      {{"x", "-a", "(", "y", ")"}, 0, ""},
      {{"x", "-a", "(", "", ")"}, 1, ""},
  });
}

// There is no short circuit: the left side already settles "" -a ... and x -o ..., yet an error on
// the right still gives status 2 and its message. Skipping the right side would turn these rows
// into 1 or 0.
TEST(Grammar, EveryOperandIsEvaluated) {
  expect_cases({
      {{"", "-a", "-t", "abc"}, 2, "test: invalid integer `abc'\n"},
      {{"x", "-o", "-t", "abc"}, 2, "test: invalid integer `abc'\n"},
      {{"x", "-o", "y", "-a", "1x", "-eq", "1"}, 2, "test: invalid integer `1x'\n"},
      {{"", "-a", "x", "-a", "-q", "y"}, 2, "test: -q: unary operator expected\n"},
  });
}

// In a longer expression "!" covers only the operand after it. "! x -o ! "" -a y" is false or
// (true and true), so true; a first "!" covering all the rest would make it false.
TEST(Grammar, Negation) {
  expect_cases({
      {{"!", "!", "x", "-a", "y"}, 0, ""},
      {{"!", "!", "!", "x", "-a", "y"}, 1, ""},
      {{"!", "(", "x", "-a", "", ")"}, 0, ""},
      {{"!", "x", "-o", "!", "", "-a", "y"}, 0, ""},
      {{"x", "-a", "!"}, 2, "test: missing argument after `!'"},
      {{"x", "-a", "!", "!", "!"}, 2, "test: missing argument after `!'"},
  });
}

// The first word inside a group is an operand even when it is ")", so in "( ) ) -a x" the second
// ")" closes the group. The diagnostics differ by where reading stops: "')' expected" at the end
// of the words, "found b" at a word that cannot continue the group, and "missing argument" where
// an operand should begin.
TEST(Grammar, ParenthesisedGroups) {
  expect_cases({
      {{"(", "a", "-a", "b", "-a", "c", ")"}, 0, ""},
      {{"(", "a", "-a", "", "-o", "c", ")"}, 0, ""},
      {{"(", ")", ")", "-a", "x"}, 0, ""},
      // The inner "(" is the first word of a two-word group, "(" "x".
      {{"(", "(", "x", ")", ")"}, 2, "test: missing argument after `)'"},
      {{"(", "a", "=", "b", ")", "-o", "x"}, 0, ""},
      {{"(", "a", "=", "a", ")", "-a", ""}, 1, ""},
      {{"x", "-a", "(", "y"}, 2, "test: ')' expected\n"},
      {{"x", "-a", "(", "y", "-a", "z"}, 2, "test: ')' expected\n"},
      {{"(", "a", "b", "c", "d", "e", ")"}, 2, "test: ')' expected, found b\n"},
      {{"(", "=", "(", "-a", "x"}, 2, "test: ')' expected, found (\n"},
      {{"x", "-a", "("}, 2, "test: missing argument after `('"},
      {{"(", "(", "x", ")", "-a", "y", ")"}, 2, "test: missing argument after `)'"},
      {{"(", "x", "-a", "y", "-o", "z", "w", ")"}, 2, "test: ')' expected, found w\n"},
      // Around a group read as a general expression, the outer "-o" and "-a"
      // chains, the "!" before the "(" and the inversion of a four-word
      // "!" inside all hold across it.
      {{"x", "-o", "(", "", "-a", "y", "-o", "", ")"}, 0, ""},
      {{"", "-a", "(", "x", "-o", "y", "-o", "z", ")"}, 1, ""},
      {{"!", "(", "", "-o", "", "-o", "", ")"}, 0, ""},
      {{"x", "-a", "(", "!", "", "-a", "y", ")"}, 0, ""},
      {{"(", "(", "!", "(", "x", "-a", "", ")", "-o", "", ")", "-a", "y", ")", "-a", "z"}, 0, ""},
      {{"(", "(", "x", "-a", "y", "-a", "z", ")", "-a", "(", "", "-o", "", "-o", "", ")", ")"},
       1,
       ""},
  });
}

// "-f" is a string when alone but an operator after "-a", where it lacks its operand. The length
// form works inside a chain too: "abc" counts 3, so "-gt 2" is true and "-gt 3" makes the whole
// expression false.
TEST(Grammar, DashWordsAndPlainStrings) {
  expect_cases({
      {{"-", "-a", "-ab"}, 0, ""},
      {{"x", "-a", "-"}, 0, ""},
      {{"x", "-a", "--x"}, 0, ""},
      {{"x", "-a", ""}, 1, ""},
      {{"x", "-a", "-f"}, 2, "test: missing argument after `-f'"},
      {{"-a", "-a", "-a"}, 2, "test: missing argument after `-a'"},
      // Each unary "-o" uses no word and then continues the chain.
      {{"x", "-a", "-o", "-o", "y"}, 0, ""},
      {{"x", "-a", "-o", "-o", ""}, 1, ""},
      {{"-l", "abc", "-gt", "2", "-a", "x"}, 0, ""},
      {{"x", "-a", "-l", "abc", "-gt", "3"}, 1, ""},
  });
}

TEST(Diagnostics, PrefixIsTheInvocationNameAsReceived) {
  for (std::string name : {"/usr/local/bin/test", "./test", "t e s t", "", "\x01weird\xc3\xbf"}) {
    auto request = evaluator_test::test_request({"abc", "def"});
    // Only argv[0] changes, not request.program, so the same executable runs under each name, the
    // empty one included.
    request.argv[0] = name;
    auto r = kit_test::run_program(request);
    EXPECT_EQ(r.status, 2);
    // The name is printed raw, its control byte 01 included, unlike the quoted words of a
    // diagnostic, which are escaped. With the empty name the message begins with the colon.
    EXPECT_EQ(r.err, name + ": missing argument after `def'");
  }
}
