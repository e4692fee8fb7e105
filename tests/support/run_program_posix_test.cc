// The POSIX runner: statuses, streams, signals and the environment of a
// child started through the shell, and a cleanup of files beyond 32 bits.
#include "run_program.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using kit_test::run_program;
using kit_test::run_request;
using kit_test::stdout_mode;

namespace {
run_request shell(const std::string &script) {
  return {.program = "/bin/sh", .argv = {"sh", "-c", script}};
}
} // namespace

TEST(RunProgram, CapturesStatusOutputsAndInput) {
  auto r = run_program(
      {.program = "/bin/sh", .argv = {"sh", "-c", "cat; echo err >&2; exit 3"}, .input = "in\n"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "in\n");
  EXPECT_EQ(r.err, "err\n");
}

TEST(RunProgram, LargeInputAndOutputDoNotDeadlock) {
  std::string big(3 << 20, 'x');
  auto r = run_program({.program = "/bin/cat", .argv = {"cat"}, .input = big});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), big.size());
}

TEST(RunProgram, Argv0IsPassedAsGiven) {
  auto r = run_program({.program = "/bin/sh", .argv = {"/some/dir/name", "-c", "echo $0"}});
  EXPECT_EQ(r.out, "/some/dir/name\n");
}

TEST(RunProgram, StdoutModes) {
  auto closed = shell("echo x 2>/dev/null || echo failed >&2");
  closed.out = stdout_mode::closed;
  EXPECT_EQ(run_program(closed).err, "failed\n");
  auto full = shell("echo x || echo failed >&2");
  full.out = stdout_mode::dev_full;
  EXPECT_NE(run_program(full).err.find("failed"), std::string::npos);
  // Standard error the same ways.
  auto closed_err = shell("echo x >&2 || echo failed");
  closed_err.err = stdout_mode::closed;
  EXPECT_EQ(run_program(closed_err).out, "failed\n");
  auto full_err = shell("echo x >&2 || echo failed");
  full_err.err = stdout_mode::dev_full;
  EXPECT_EQ(run_program(full_err).out, "failed\n");
}

TEST(RunProgram, EnvironmentIsEmptyUnlessGiven) {
  EXPECT_EQ(run_program(shell("echo \"[$FOO]\"")).out, "[]\n");
  auto r = shell("echo \"[$FOO]\"");
  r.env = {"FOO=bar"};
  EXPECT_EQ(run_program(r).out, "[bar]\n");
}

TEST(RunProgram, ReportsSignals) {
  auto r = run_program(shell("kill -TERM $$"));
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, 15);
}

TEST(RunProgram, ProgramsOfTheBuildReportTheirSignalsAndOnlyTheirOutput) {
  // With "abort" the program aborts after writing its arguments.
  auto r = run_program({.program = KIT_TEST_ECHO_PROGRAM, .argv = {"echo", "abort"}});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_EQ(r.out, "echo\nabort\n");
  EXPECT_EQ(r.err, "aborting\n");
}

// The file tests' fixtures hold a 3 GiB sparse file and a file dated 2100,
// beyond a 32-bit off_t and time_t: the cleanup must still see and remove
// them, and report any folder it leaves.
TEST(RemoveTree, RemovesFilesBeyondThirtyTwoBitSizesAndTimes) {
  std::string dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  std::string big = dir + "/sub/big", late = dir + "/late";
  int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);
  close(fd);
  fd = open(late.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  close(fd);
  struct timespec times[2] = {{4102444800, 0}, {4102444800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, late.c_str(), times, 0), 0);

  kit_test::remove_tree(dir);
  struct stat st;
  EXPECT_NE(lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(errno, ENOENT);
}
