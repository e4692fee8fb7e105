// The Windows runner: the three streams as raw bytes, the arguments as the
// child's C runtime reads them back, the environment, and the exit status
// of a program that aborts (Windows has no signals).
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

using kit_test::run_program;
using kit_test::stream_mode;

namespace {

// The first word of argv becomes the child's argv[0] and the second picks what the program does.
// Input, environment and stream modes keep their defaults, so a test sets them on the returned
// request.
kit_test::run_request echo(std::vector<std::string> argv) {
  return {.program = KIT_TEST_ECHO_PROGRAM, .argv = std::move(argv)};
}

TEST(RunProgram, CapturesStatusOutputsAndInputAsBytes) {
  // The literal is split because \x1a would otherwise take the c as another hex digit. The length
  // 9 is given because the bytes hold a NUL, where a plain C string would end.
  const std::string bytes("a\r\nb\x1a"
                          "c\0d\n",
                          9);
  auto request = echo({"echo", "copy"});
  request.input = bytes;
  auto r = run_program(request);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, bytes);
  EXPECT_EQ(r.err, "err\n");
}

TEST(RunProgram, LargeInputAndOutputDoNotDeadlock) {
  auto request = echo({"echo", "copy"});
  // 3 MiB: the child's output has to be drained while its input is still being fed, or both sides
  // would wait on full pipes.
  request.input.assign(3 << 20, 'x');
  auto r = run_program(request);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out.size(), request.input.size());
}

// Each argument must come back as it was, whatever quotes, backslashes and
// white space it holds.
TEST(RunProgram, ArgumentsSurviveTheCommandLine) {
  const std::vector<std::string> args = {"/any/name", "",           " ",         "a b",
                                         "\t",        "x\"y",       "\"",        "\\",
                                         "\\\\",      "a\\",        "a\\\\",     "a\\\"b",
                                         "a\\\\\"b",  "\\\"",       "c:\\dir\\", "c:\\dir name\\",
                                         "-0",        "\"quoted\"", "*",         "a\nb"};
  auto r = run_program(echo(args));
  // The status is the argument count with argv[0], 20 here. It tells a\nb from two arguments,
  // which would print the same lines.
  EXPECT_EQ(r.status, int(args.size()));
  std::string expected;
  for (const std::string &a : args)
    expected += a + "\n";
  EXPECT_EQ(r.out, expected);
}

TEST(RunProgram, StreamModes) {
  struct row {
    const char *name;
    kit_test::stream_mode mode;
    std::string failure; // the reason the write fails with
  };
  const row rows[] = {
      {"closed", stream_mode::closed, strerror(EBADF)},
      {"full device", stream_mode::dev_full, kit_test::full_output_error()},
      {"reader gone", stream_mode::reader_gone, kit_test::full_output_error()},
      {"read only", stream_mode::read_only, strerror(EBADF)},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    auto out = echo({"echo", "write"});
    out.out = r.mode;
    EXPECT_EQ(run_program(out).err, "failed: " + r.failure + "\n");
    // Standard error the same ways.
    auto err = echo({"echo", "write-error"});
    err.err = r.mode;
    EXPECT_EQ(run_program(err).out, "failed: " + r.failure + "\n");
  }
  EXPECT_EQ(run_program(echo({"echo", "write-error"})).err, "x\n");
  // Standard output on standard error's pipe.
  auto both = echo({"echo", "write"});
  both.out = stream_mode::to_stderr;
  auto got = run_program(both);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "x\n");
}

TEST(RunProgram, EnvironmentIsEmptyUnlessGiven) {
  // The runner passes a block even for an empty list; a null one would hand down the test's own
  // environment.
  EXPECT_EQ(run_program(echo({"echo", "env"})).out, "[]\n");
  auto r = echo({"echo", "env"});
  r.env = {"FOO=bar"};
  EXPECT_EQ(run_program(r).out, "[bar]\n");
}

TEST(RunProgram, AbortIsAnExitStatus) {
  auto r = run_program(echo({"echo", "abort"}));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out, "echo\nabort\n");
  EXPECT_EQ(r.err, "aborting\n");
}

TEST(RemoveTree, RemovesNestedFolders) {
  std::string dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  std::string sub = dir + "/sub/deeper";
  ASSERT_TRUE(std::filesystem::create_directories(sub));
  FILE *f = fopen((sub + "/file").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Windows refuses to delete a file that fopen still holds open.
  fclose(f);
  kit_test::remove_tree(dir);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

} // namespace
