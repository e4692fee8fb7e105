// Standard input and output on a terminal: a typed line is scanned, and its
// tokens written, as soon as its newline arrives.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "run_program.h"

namespace {

class Terminal : public ::testing::Test {
protected:
  void SetUp() override {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
      GTEST_SKIP() << "no pseudo-terminal here: " << strerror(errno);
    // Lines as typed, no echo, no newline translation on output.
    termios mode;
    ASSERT_EQ(tcgetattr(slave, &mode), 0);
    mode.c_lflag &= ~(ECHO | ECHONL);
    mode.c_lflag |= ICANON;
    mode.c_oflag &= ~OPOST;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
    eof_char = (char)mode.c_cc[VEOF];

    kit_test::exec_line line =
        kit_test::command_for(kit_test::program_path("srcsplit"), {"srcsplit"});
    std::vector<char *> argv;
    for (auto &word : line.argv)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(slave, 0);
      dup2(slave, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(master);
      close(slave);
      char *envp[] = {nullptr};
      execve(line.path.c_str(), argv.data(), envp);
      _exit(127);
    }
    close(slave);
  }

  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (master >= 0)
      close(master);
  }

  void type(const std::string &text) {
    ASSERT_EQ(write(master, text.data(), text.size()), (ssize_t)text.size());
  }

  // What the program writes within the wait; stops early once want is seen.
  std::string read_for(int milliseconds, const std::string &want = "") {
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd p = {master, POLLIN, 0};
      int ready = poll(&p, 1, milliseconds);
      if (ready <= 0)
        break;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0)
        break;
      got.append(buf, n);
      if (!want.empty() && got == want)
        break;
    }
    return got;
  }

  int wait_exit() {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) {
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

  int master = -1, slave = -1;
  pid_t child = -1;
  char eof_char = 4;
};

TEST_F(Terminal, TypedLineIsWrittenBeforeTheNextOne) {
  type("int x;\n");
  const std::string first = "(id . \"int\")\n(id . \"x\")\nsemicolon\n";
  EXPECT_EQ(read_for(5000, first), first);
  // The line end may still grow, so it waits for the next line.
  EXPECT_EQ(read_for(200), "");
  type("\n  \n");
  EXPECT_EQ(read_for(200), "");
  type("y = 1;\n");
  const std::string second = "eol\n(id . \"y\")\nassign\n(int_dec . \"1\")\nsemicolon\n";
  EXPECT_EQ(read_for(5000, second), second);
  type(std::string(1, eof_char));
  EXPECT_EQ(read_for(5000, "eol\n"), "eol\n");
  EXPECT_EQ(wait_exit(), 0);
}

TEST_F(Terminal, EndOfInputAfterAPartialLine) {
  // The first end-of-file key hands over the partial line; the identifier
  // may still grow until the second one ends the input.
  type("abc");
  type(std::string(1, eof_char));
  EXPECT_EQ(read_for(300), "");
  type(std::string(1, eof_char));
  const std::string want = "(id . \"abc\")\n";
  EXPECT_EQ(read_for(5000, want), want);
  EXPECT_EQ(wait_exit(), 0);
}

} // namespace
