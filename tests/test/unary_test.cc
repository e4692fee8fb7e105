// Unary operators: file types, size, ownership, the terminal test's words
// and the string tests, as every system answers them. What only some
// systems have (symbolic links, FIFOs, sockets, set-id bits,
// pseudo-terminals) skips where the fixture cannot make it; access() and
// the real and effective ids are in access_posix_test.cc, Windows' own answers
// in unary_win32_test.cc.
#include <gtest/gtest.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;

// With two words the first is the operator and the second its operand, even when both read `-n`. A
// lone `-n` is just a non-empty string, so it answers 0, while the `-n` after `-a` has nothing
// left to take and ends in a syntax error with status 2.
TEST(StringTests, EmptyAndNotEmpty) {
  expect_cases({
      {{"-z", ""}, 0, ""},
      {{"-n", ""}, 1, ""},
      {{"-n", "x"}, 0, ""},
      {{"-z", "x"}, 1, ""},
      {{"-n", "-n"}, 0, ""},
      {{"-z", "-z"}, 1, ""},
      {{"x", "-a", "-z", ""}, 0, ""},
      {{"-n"}, 0, ""},
      {{"-n", "x", "-a", "-n"}, 2, "test: missing argument after `-n'"},
  });
}

// The tests rely on these sizes: `empty` has no bytes and `one` has exactly one, which is what
// separates them under `-s`.
class FileTests : public FileFixture {
protected:
  void SetUp() override {
    // The override replaces the base's SetUp, so the base must be called here, before any file is
    // made.
    FileFixture::SetUp();
    make_file("empty");
    make_file("one", "x");
    make_dir("dir");
  }
};

TEST_F(FileTests, Types) {
  // Two words starting with `-a` make it a unary existence test, the same as `-e`. The null device
  // counts as a character device only, so `-f`, `-d` and `-b` all answer 1. `one/` fails because a
  // trailing slash asks for a directory.
  expect_cases(
      {
          {{"-e", "one"}, 0, ""},       {{"-a", "one"}, 0, ""},       {{"-e", "missing"}, 1, ""},
          {{"-a", "missing"}, 1, ""},   {{"-e", ""}, 1, ""},          {{"-f", "one"}, 0, ""},
          {{"-f", "dir"}, 1, ""},       {{"-f", "/"}, 1, ""},         {{"-d", "/"}, 0, ""},
          {{"-d", "dir"}, 0, ""},       {{"-d", "one"}, 1, ""},       {{"-p", "one"}, 1, ""},
          {{"-c", null_device}, 0, ""}, {{"-c", "one"}, 1, ""},       {{"-c", "dir"}, 1, ""},
          {{"-b", null_device}, 1, ""}, {{"-b", "one"}, 1, ""},       {{"-S", "one"}, 1, ""},
          {{"-h", "one"}, 1, ""},       {{"-L", "missing"}, 1, ""},   {{"-e", "one/"}, 1, ""},
          {{"-d", "dir/"}, 0, ""},      {{"-f", null_device}, 1, ""}, {{"-d", null_device}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, LinksAreFollowedExceptByTheLinkTests) {
  if (!make_symlink("one", "link") || !make_symlink("dir", "dirlink") ||
      !make_symlink("missing", "dangling"))
    GTEST_SKIP() << symlink_refusal;
  // `dangling` shows the difference: `-h` and `-L` look at the link itself and answer 0, while
  // `-e` and `-f` go on to the absent target and answer 1.
  expect_cases(
      {
          {{"-f", "link"}, 0, ""},
          {{"-d", "dirlink"}, 0, ""},
          {{"-h", "link"}, 0, ""},
          {{"-L", "link"}, 0, ""},
          {{"-L", "dirlink"}, 0, ""},
          {{"-h", "dangling"}, 0, ""},
          {{"-L", "dangling"}, 0, ""},
          {{"-e", "dangling"}, 1, ""},
          {{"-f", "dangling"}, 1, ""},
          {{"-s", "link"}, 0, ""},
      },
      dir);
}

TEST_F(FileTests, Size) {
  // A missing file is a plain false (1), not an error (2).
  expect_cases(
      {
          {{"-s", "empty"}, 1, ""},
          {{"-s", "one"}, 0, ""},
          {{"-s", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, FilesAbove2GiB) {
  // 3 << 30 is 3221225472 bytes, past the 2147483647 that a signed 32-bit size can hold. The `ll`
  // suffix keeps the shift itself from overflowing an int.
  make_sized_file("large", 3ll << 30);
  expect_cases({{{"-s", "large"}, 0, ""}, {{"-f", "large"}, 0, ""}, {{"-e", "large"}, 0, ""}}, dir);
}

TEST_F(FileTests, OwnerAndGroupAreTheEffectiveIds) {
  // The fixture's files belong to this process's effective ids.
  expect_cases(
      {
          {{"-O", "one"}, 0, ""},
          {{"-G", "one"}, 0, ""},
          {{"-O", "dir"}, 0, ""},
          {{"-O", "missing"}, 1, ""},
          {{"-G", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, Fifos) {
  if (!make_fifo("fifo"))
    GTEST_SKIP() << fifo_refusal;
  expect_cases({{{"-p", "fifo"}, 0, ""}, {{"-f", "fifo"}, 1, ""}, {{"-e", "fifo"}, 0, ""}}, dir);
}

TEST_F(FileTests, Sockets) {
  if (!bind_socket("socket"))
    GTEST_SKIP() << socket_refusal;
  expect_cases({{{"-S", "socket"}, 0, ""}, {{"-p", "socket"}, 1, ""}, {{"-f", "socket"}, 1, ""}},
               dir);
}

TEST_F(FileTests, SetIdAndStickyBits) {
  make_file("setuid");
  make_file("setgid");
  make_dir("sticky");
  if (!set_mode_bits("setuid", 04755) || !set_mode_bits("setgid", 02755) ||
      !set_mode_bits("sticky", 01777))
    GTEST_SKIP() << mode_bits_refusal;
  // Each bit is also asked of a file that lacks it, so an operator that mixed up 04000 and 02000
  // would fail here.
  expect_cases(
      {
          {{"-u", "setuid"}, 0, ""},
          {{"-u", "setgid"}, 1, ""},
          {{"-g", "setgid"}, 0, ""},
          {{"-g", "setuid"}, 1, ""},
          {{"-k", "sticky"}, 0, ""},
          {{"-k", "dir"}, 1, ""},
          {{"-u", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, NoModeBitsOnPlainFiles) {
  expect_cases(
      {
          {{"-u", "one"}, 1, ""},
          {{"-g", "one"}, 1, ""},
          {{"-k", "one"}, 1, ""},
          {{"-k", "dir"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, MissingOperandAndUnusedOperators) {
  // `-a` appears in both roles in one row: first as the unary file test, then as "and". Inside
  // parentheses `-N` passes as a plain string, so the error names `one` instead. In the last row
  // the left side of `-o` is already true, yet the bad right side still gives status 2.
  expect_cases(
      {
          {{"x", "-a", "-f"}, 2, "test: missing argument after `-f'"},
          {{"-N", "one"}, 2, "test: extra argument `-N'"},
          {{"-o", "one"}, 2, "test: extra argument `-o'"},
          {{"(", "-N", "one", ")"}, 2, "test: extra argument `one'"},
          {{"-a", "one", "-a", "-e", "dir"}, 0, ""},
          {{"-e", "one", "-o", "-N", "one"}, 2, "test: extra argument `-N'"},
      },
      dir);
}

TEST(TerminalTest, DescriptorWords) {
  // Only text that is no integer is an error. A negative number, one past INT_MAX such as
  // 2147483648, or one too long for 64 bits is simply no terminal and answers 1.
  expect_cases({
      {{"-t", "abc"}, 2, "test: invalid integer `abc'\n"},
      {{"-t", ""}, 2, "test: invalid integer `'\n"},
      {{"-t", "1x"}, 2, "test: invalid integer `1x'\n"},
      {{"-t", "-1"}, 1, ""},
      {{"-t", "99999999999"}, 1, ""},
      {{"-t", "2147483648"}, 1, ""},
      {{"-t", "99999999999999999999999"}, 1, ""},
      {{"-t", "2147483647"}, 1, ""},
  });
}

class TerminalFiles : public FileFixture {};

TEST_F(TerminalFiles, OnAPseudoTerminalAndOnTheNullDevice) {
  std::string terminal = open_pseudo_terminal();
  if (terminal.empty())
    GTEST_SKIP() << pseudo_terminal_refusal;
  // Both fields are expected exit statuses, not truth values: 0 means the test held.
  struct variant {
    std::vector<std::string> words;
    int on_tty, on_null;
  };
  // Blanks around the number, a sign and leading zeros all still name descriptor 0. The `!` row
  // swaps the two statuses.
  for (const auto &v : std::vector<variant>{
           {{"-t", "0"}, 0, 1},
           {{"-t", " 0 "}, 0, 1},
           {{"-t", "+0"}, 0, 1},
           {{"-t", "-0"}, 0, 1},
           {{"-t", "000"}, 0, 1},
           {{"-t", "1"}, 1, 1}, // standard output is a pipe
           {{"!", "-t", "0"}, 1, 0},
       }) {
    SCOPED_TRACE(evaluator_test::describe(v.words));
    // One request serves both runs; only its standard input changes between them.
    auto request = evaluator_test::test_request(v.words);
    request.stdin_path = terminal;
    EXPECT_EQ(kit_test::run_program(request).status, v.on_tty);
    request.stdin_path = null_device;
    EXPECT_EQ(kit_test::run_program(request).status, v.on_null);
  }
}
