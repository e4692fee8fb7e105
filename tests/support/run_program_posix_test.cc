// The POSIX runner: statuses, streams, signals and the environment of a
// child started through the shell, a deadline that ends a process group,
// a failed start that closes its pipes, a forked child without a program, and
// a cleanup of files beyond 32 bits.
#include "run_program.h"
#include "whole_file.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using kit_test::run_program;
using kit_test::run_request;
using kit_test::stream_mode;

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

TEST(RunProgram, StreamModes) {
  struct row {
    const char *name;
    stream_mode mode;
    int error; // what the write fails with; 0: SIGPIPE ends the program
  };
  const row rows[] = {
      {"closed", stream_mode::closed, EBADF},
      {"full device", stream_mode::dev_full, ENOSPC},
      {"read only", stream_mode::read_only, EBADF},
      {"reader gone", stream_mode::reader_gone, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    // Standard output and, the same ways, standard error.
    for (int fd : {1, 2}) {
      run_request request = {.program = KIT_TEST_ECHO_PROGRAM,
                             .argv = {"echo", fd == 1 ? "write" : "write-error"}};
      (fd == 1 ? request.out : request.err) = r.mode;
      auto got = run_program(request);
      std::string report = fd == 1 ? got.err : got.out;
      if (r.error == 0) {
        EXPECT_EQ(got.signal, SIGPIPE);
      } else {
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(report, std::string("failed: ") + strerror(r.error) + "\n");
      }
    }
  }
  // Both streams on one pipe, in the order written.
  auto both = shell("echo 1; echo 2 >&2; echo 3");
  both.out = stream_mode::to_stderr;
  auto got = run_program(both);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "1\n2\n3\n");
}

// The deadline ends whatever the program started too: nothing is left.
TEST(RunProgram, ADeadlineEndsWhatTheProgramStarted) {
  kit_test::run_result r;
  EXPECT_NONFATAL_FAILURE(r = run_program({.program = "/bin/sh",
                                           .argv = {"sh", "-c", "sleep 1000 & echo $!; wait"},
                                           .deadline_ms = 300}),
                          "/bin/sh did not end within 300 ms");
  EXPECT_EQ(r.signal, SIGKILL);
  pid_t left = pid_t(atol(r.out.c_str()));
  ASSERT_GT(left, 0) << r.out;
  // Killed, the sleep is reaped by whoever inherits it, at once or soon.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    std::string stat = kit_test::file_contents("/proc/" + std::to_string(left) + "/stat");
    size_t paren = stat.rfind(')');
    gone = stat.empty() || (paren != std::string::npos && stat.compare(paren, 3, ") Z") == 0);
    if (!gone)
      usleep(10000);
  }
  EXPECT_TRUE(gone) << "process " << left << " outlived its deadline";
}

// A start that fails, before or after the fork, leaves none of its pipes
// open in the test.
TEST(RunProgram, AStartThatFailsClosesItsPipes) {
  auto open_descriptors = [] {
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd)
      n += fcntl(fd, F_GETFD) != -1;
    return n;
  };
  int before = open_descriptors();
  EXPECT_FALSE(run_program({.program = "/nonexistent/program", .input = "x"}).started);
  EXPECT_FALSE(run_program({.program = "/bin/sh", .cwd = "/nonexistent/folder"}).started);
  EXPECT_EQ(open_descriptors(), before);
}

// A fork with no program: the function runs in the child with the streams
// set up, and its exit is the status.
TEST(RunProgram, AForkedChildRunsInChildInsteadOfAProgram) {
  auto r = run_program({.input = "ignored", .out = stream_mode::to_stderr, .in_child = [] {
                          printf("out ");
                          fflush(stdout);
                          fputs("err", stderr);
                          exit(6);
                        }});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, "out err");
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
