// Unary operators: file types, mode bits, size, ownership, the terminal
// test and the string tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;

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

class FileTests : public FileFixture {
protected:
  void SetUp() override {
    FileFixture::SetUp();
    make_file("empty");
    make_file("one", "x");
    make_file("setuid", "", 04755);
    make_file("setgid", "", 02755);
    ASSERT_EQ(mkdir(path("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("sticky").c_str(), 01777), 0);
    ASSERT_EQ(chmod(path("sticky").c_str(), 01777), 0);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("one", path("link").c_str()), 0);
    ASSERT_EQ(symlink("dir", path("dirlink").c_str()), 0);
    ASSERT_EQ(symlink("missing", path("dangling").c_str()), 0);
  }
};

TEST_F(FileTests, TypesFollowLinksExceptForLinkTests) {
  expect_cases(
      {
          {{"-e", "one"}, 0, ""},       {{"-a", "one"}, 0, ""},       {{"-e", "missing"}, 1, ""},
          {{"-a", "missing"}, 1, ""},   {{"-e", ""}, 1, ""},          {{"-f", "one"}, 0, ""},
          {{"-f", "dir"}, 1, ""},       {{"-f", "link"}, 0, ""},      {{"-f", "/"}, 1, ""},
          {{"-d", "/"}, 0, ""},         {{"-d", "dir"}, 0, ""},       {{"-d", "dirlink"}, 0, ""},
          {{"-d", "one"}, 1, ""},       {{"-p", "fifo"}, 0, ""},      {{"-p", "one"}, 1, ""},
          {{"-f", "fifo"}, 1, ""},      {{"-c", "/dev/null"}, 0, ""}, {{"-c", "one"}, 1, ""},
          {{"-b", "/dev/null"}, 1, ""}, {{"-b", "one"}, 1, ""},       {{"-S", "one"}, 1, ""},
          {{"-h", "link"}, 0, ""},      {{"-L", "link"}, 0, ""},      {{"-h", "one"}, 1, ""},
          {{"-L", "missing"}, 1, ""},   {{"-h", "dangling"}, 0, ""},  {{"-L", "dangling"}, 0, ""},
          {{"-e", "dangling"}, 1, ""},  {{"-f", "dangling"}, 1, ""},  {{"-e", "one/"}, 1, ""},
          {{"-d", "dir/"}, 0, ""},
      },
      dir);
}

TEST_F(FileTests, Sockets) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string name = path("socket");
  if (name.size() >= sizeof address.sun_path)
    GTEST_SKIP() << "temporary directory path too long for a socket";
  memcpy(address.sun_path, name.c_str(), name.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  expect_cases({{{"-S", "socket"}, 0, ""}, {{"-p", "socket"}, 1, ""}, {{"-f", "socket"}, 1, ""}},
               dir);
  close(fd);
}

TEST_F(FileTests, ModeBitsAndSize) {
  expect_cases(
      {
          {{"-u", "setuid"}, 0, ""},
          {{"-u", "setgid"}, 1, ""},
          {{"-g", "setgid"}, 0, ""},
          {{"-g", "setuid"}, 1, ""},
          {{"-k", "sticky"}, 0, ""},
          {{"-k", "dir"}, 1, ""},
          {{"-u", "missing"}, 1, ""},
          {{"-s", "empty"}, 1, ""},
          {{"-s", "one"}, 0, ""},
          {{"-s", "link"}, 0, ""},
          {{"-s", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, FilesAbove2GiB) {
  int fd = open(path("large").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Sparse: no blocks are written.
  ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);
  close(fd);
  expect_cases({{{"-s", "large"}, 0, ""}, {{"-f", "large"}, 0, ""}, {{"-e", "large"}, 0, ""}}, dir);
}

TEST_F(FileTests, OwnerAndGroupAreTheEffectiveIds) {
  // The fixture's files belong to this process's effective ids.
  expect_cases(
      {
          {{"-O", "one"}, 0, ""},
          {{"-G", "one"}, 0, ""},
          {{"-O", "missing"}, 1, ""},
          {{"-G", "missing"}, 1, ""},
      },
      dir);
}

TEST_F(FileTests, AccessWithEqualIdsIsWhatAccessSays) {
  make_file("none", "", 0);
  make_file("exec", "", 0755);
  for (const char *name : {"one", "none", "exec", "dir", "missing"}) {
    std::string file = path(name);
    expect_cases({
        {{"-r", file}, access(file.c_str(), R_OK) == 0 ? 0 : 1, ""},
        {{"-w", file}, access(file.c_str(), W_OK) == 0 ? 0 : 1, ""},
        {{"-x", file}, access(file.c_str(), X_OK) == 0 ? 0 : 1, ""},
    });
  }
}

TEST_F(FileTests, MissingOperandAndUnusedOperators) {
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

TEST(TerminalTest, OnAPseudoTerminalAndOnDevNull) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  struct variant {
    std::vector<std::string> words;
    int on_tty, on_null;
  };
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
    auto request = evaluator_test::test_request(v.words);
    request.stdin_path = slave;
    EXPECT_EQ(kit_test::run_program(request).status, v.on_tty);
    request.stdin_path = "/dev/null";
    EXPECT_EQ(kit_test::run_program(request).status, v.on_null);
  }
  close(master);
}
