// Binary operators: strings, integers of any length with the "-l" length
// form, and the file comparisons.
#include <gtest/gtest.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;

// A row holds the words, the expected exit status (0 true, 1 false, 2 error) and the expected
// diagnostic. Equality is by bytes: the two accented letters differ only in their second byte, a9
// against 89, and are unequal. Before "=" and "!=" a "-l" is dropped without measuring, so "-l abc
// = 3" is false while "-l abc = abc" is true. With three words the middle one is the operator,
// whatever the outer two look like.
TEST(StringOperators, CompareBytes) {
  expect_cases({
      {{"", "=", ""}, 0, ""},
      {{"abc", "=", "abc"}, 0, ""},
      {{"abc", "!=", "abd"}, 0, ""},
      {{"abc", "!=", "abc"}, 1, ""},
      {{"a", "=", "a "}, 1, ""},
      {{"a", "=", "ab"}, 1, ""},
      {{"\xc3\xa9", "=", "\xc3\xa9"}, 0, ""},
      {{"\xc3\xa9", "=", "\xc3\x89"}, 1, ""},
      {{"-l", "abc", "=", "3"}, 1, ""},
      {{"-l", "abc", "=", "abc"}, 0, ""},
      {{"x", "=", "-l", "x"}, 0, ""},
      {{"x", "!=", "-l", "y"}, 0, ""},
      {{"=", "=", "="}, 0, ""},
      {{"-eq", "=", "-eq"}, 0, ""},
  });
}

// Numbers are compared by sign and digits, not converted to a machine integer.
// 18446744073709551616 is 2^64: held in 64 unsigned bits it would wrap to 0 and stop being greater
// than 18446744073709551615. "2 -lt 10" and "9 -ge 10" catch a plain text comparison, which would
// put "10" before "2" and "9". Blanks and tabs around a number, leading zeros, a plus sign and the
// sign of zero make no difference.
TEST(IntegerOperators, CompareAsDecimalText) {
  expect_cases({
      {{"1", "-eq", "01"}, 0, ""},
      {{" 1 ", "-eq", "1"}, 0, ""},
      {{"\t1\t", "-eq", "1"}, 0, ""},
      {{"+1", "-eq", "1"}, 0, ""},
      {{"-0", "-eq", "0"}, 0, ""},
      {{"-0", "-eq", "+0"}, 0, ""},
      {{"99999999999999999999", "-gt", "1"}, 0, ""},
      {{"-99999999999999999999", "-lt", "-99999999999999999998"}, 0, ""},
      {{"18446744073709551616", "-gt", "18446744073709551615"}, 0, ""},
      {{"-1", "-lt", "0"}, 0, ""},
      {{"2", "-lt", "10"}, 0, ""},
      {{"10", "-le", "10"}, 0, ""},
      {{"11", "-le", "10"}, 1, ""},
      {{"10", "-ge", "10"}, 0, ""},
      {{"9", "-ge", "10"}, 1, ""},
      {{"15", "-gt", "17"}, 1, ""},
      {{"-5", "-gt", "-7"}, 0, ""},
      {{"1", "-ne", "2"}, 0, ""},
      {{"1", "-ne", "1"}, 1, ""},
      {{"007", "-eq", "7"}, 0, ""},
  });
}

// "-l" and the word after it stand for that word's length: "abc" counts 3, so "-gt 2" holds and
// "-gt 3" does not. In "3 -eq -l" nothing follows the "-l", so it is the operand itself and is
// refused as an integer.
TEST(IntegerOperators, LengthForm) {
  expect_cases({
      {{"-l", "abc", "-gt", "2"}, 0, ""},
      {{"-l", "abc", "-gt", "3"}, 1, ""},
      {{"3", "-eq", "-l", "abc"}, 0, ""},
      {{"-l", "ab", "-eq", "-l", "cd"}, 0, ""},
      {{"-l", "ab", "-lt", "-l", "abc"}, 0, ""},
      {{"-l", "", "-eq", "0"}, 0, ""},
      {{"-l", "\xc3\xa9\xc3\xa9", "-eq", "4"}, 0, ""}, // bytes, not characters
      {{"3", "-eq", "-l"}, 2, "test: invalid integer `-l'\n"},
      {{"-l", "abc", "-eq", "x"}, 2, "test: invalid integer `x'\n"},
  });
}

// The left operand is reported first when both are bad, as with "a -eq b". The quoted word is
// escaped: newline as \n, backslash and apostrophe behind a backslash, other control bytes as
// three octal digits (7f becomes \177), while bytes above 7f pass unchanged. A newline is no blank
// here, unlike the space and tab accepted around a valid number.
TEST(IntegerOperators, InvalidWordsAreReportedQuoted) {
  expect_cases({
      {{"1x", "-eq", "1"}, 2, "test: invalid integer `1x'\n"},
      {{"", "-eq", "0"}, 2, "test: invalid integer `'\n"},
      {{"+", "-eq", "0"}, 2, "test: invalid integer `+'\n"},
      {{"-", "-eq", "0"}, 2, "test: invalid integer `-'\n"},
      {{"+-1", "-eq", "0"}, 2, "test: invalid integer `+-1'\n"},
      {{"--1", "-eq", "0"}, 2, "test: invalid integer `--1'\n"},
      {{"1.0", "-eq", "1"}, 2, "test: invalid integer `1.0'\n"},
      {{"1 2", "-eq", "1"}, 2, "test: invalid integer `1 2'\n"},
      {{"+ 1", "-eq", "1"}, 2, "test: invalid integer `+ 1'\n"},
      {{"\n1", "-eq", "1"}, 2, "test: invalid integer `\\n1'\n"},
      {{"1\n", "-eq", "1"}, 2, "test: invalid integer `1\\n'\n"},
      {{"a", "-eq", "b"}, 2, "test: invalid integer `a'\n"},
      {{"1", "-eq", "b"}, 2, "test: invalid integer `b'\n"},
      {{"it's", "-lt", "1"}, 2, "test: invalid integer `it\\'s'\n"},
      {{"a\\b", "-lt", "1"}, 2, "test: invalid integer `a\\\\b'\n"},
      {{"\x01x", "-lt", "1"}, 2, "test: invalid integer `\\001x'\n"},
      {{"\x7f", "-lt", "1"}, 2, "test: invalid integer `\\177'\n"},
      {{"caf\xc3\xa9", "-lt", "1"}, 2, "test: invalid integer `caf\xc3\xa9'\n"},
      {{"\xef\xbc\x91", "-lt", "1"}, 2, "test: invalid integer `\xef\xbc\x91'\n"},
      {{"\xd9\xa1", "-eq", "1"}, 2, "test: invalid integer `\xd9\xa1'\n"},
  });
}

// These are errors with status 2, not a false comparison with status 1. The message names the
// operator whichever side has the "-l", and appears once when both sides have it.
TEST(IntegerOperators, LengthFormIsRefusedByFileOperators) {
  expect_cases({
      {{"-l", "a", "-nt", "b"}, 2, "test: -nt does not accept -l\n"},
      {{"a", "-ot", "-l", "b"}, 2, "test: -ot does not accept -l\n"},
      {{"a", "-ef", "-l", "b"}, 2, "test: -ef does not accept -l\n"},
      {{"-l", "a", "-ef", "-l", "b"}, 2, "test: -ef does not accept -l\n"},
  });
}

// Adds nothing to FileFixture; it gives the tests below a suite name of their own, each still
// getting a fresh directory from SetUp.
class FileComparison : public FileFixture {};

TEST_F(FileComparison, ModificationTimesWithNanoseconds) {
  make_file("old");
  make_file("new");
  make_file("same");
  make_file("nano_a");
  make_file("nano_b");
  set_mtime("old", 1000000000, 0);
  set_mtime("new", 1000000001, 0);
  // Exactly the time of "new", so that neither "-nt" nor "-ot" may hold between the two.
  set_mtime("same", 1000000001, 0);
  // One step of the system's clock for files apart.
  set_mtime("nano_a", 1000000000, 500);
  // With a step of 1 the two files are 500 and 501 nanoseconds past the same second, so comparing
  // whole seconds alone would find them equal.
  set_mtime("nano_b", 1000000000, 500 + file_time_step);
  // A missing file counts as older than an existing one, and two missing files are neither newer
  // nor older. The names are relative, so dir is passed as the working directory.
  expect_cases(
      {
          {{"new", "-nt", "old"}, 0, ""},
          {{"old", "-nt", "new"}, 1, ""},
          {{"old", "-ot", "new"}, 0, ""},
          {{"new", "-ot", "old"}, 1, ""},
          {{"new", "-nt", "same"}, 1, ""},
          {{"new", "-ot", "same"}, 1, ""},
          {{"nano_b", "-nt", "nano_a"}, 0, ""},
          {{"nano_a", "-nt", "nano_b"}, 1, ""},
          {{"nano_a", "-ot", "nano_b"}, 0, ""},
          {{"old", "-nt", "missing"}, 0, ""},
          {{"missing", "-nt", "old"}, 1, ""},
          {{"missing", "-nt", "missing"}, 1, ""},
          {{"missing", "-ot", "old"}, 0, ""},
          {{"old", "-ot", "missing"}, 1, ""},
          {{"missing", "-ot", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileComparison, TimesThroughLinks) {
  make_file("old");
  make_file("new");
  set_mtime("old", 1000000000, 0);
  set_mtime("new", 1000000001, 0);
  // The target is a bare name, which resolves from the link's own directory, so it reaches the
  // "new" made above.
  if (!make_symlink("new", "link_to_new"))
    GTEST_SKIP() << symlink_refusal;
  // The link's own time is now; the file's decides.
  expect_cases({{{"link_to_new", "-nt", "old"}, 0, ""}, {{"link_to_new", "-ot", "new"}, 1, ""}},
               dir);
}

TEST_F(FileComparison, TimesBeyond32BitSeconds) {
  make_file("2020");
  make_file("2100");
  set_mtime("2020", 1577836800, 0);
  // 4102444800 is above 2147483647, the largest signed 32-bit value. Cut to 32 signed bits it
  // would become -192522496 and sort before the 2020 file.
  set_mtime("2100", 4102444800, 0);
  expect_cases({{{"2100", "-nt", "2020"}, 0, ""}, {{"2020", "-ot", "2100"}, 0, ""}}, dir);
}

TEST_F(FileComparison, SameFile) {
  make_file("file");
  make_file("other");
  // Needed for "sub/../file", which resolves only when sub exists; it also serves as an existing
  // operand that is not the same file.
  make_dir("sub");
  make_hard_link("file", "hard");
  expect_cases(
      {
          {{"file", "-ef", "file"}, 0, ""},
          {{"file", "-ef", "hard"}, 0, ""},
          {{"file", "-ef", "./file"}, 0, ""},
          {{"file", "-ef", "sub/../file"}, 0, ""},
          {{".", "-ef", dir}, 0, ""},
          {{"file", "-ef", "other"}, 1, ""},
          {{"file", "-ef", "sub"}, 1, ""},
          {{"missing", "-ef", "missing"}, 1, ""},
          {{"file", "-ef", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileComparison, SameFileThroughLinks) {
  make_file("file");
  // Nothing creates "missing", so the second link leads nowhere. Following it fails, and "-ef" is
  // false even though both operands name the same link.
  if (!make_symlink("file", "soft") || !make_symlink("missing", "dangling"))
    GTEST_SKIP() << symlink_refusal;
  expect_cases(
      {
          {{"soft", "-ef", "file"}, 0, ""},
          {{"dangling", "-ef", "dangling"}, 1, ""},
      },
      dir);
}
