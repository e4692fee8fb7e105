// Reads that a signal interrupts: a host may install a handler without
// SA_RESTART, and then a read waiting for input ends with EINTR. The
// scanner takes such a read again, from a terminal (byte by byte, up to each
// newline) as from a pipe. The scanner runs in a child that the runner forks
// (its deadline bounds a scan that never ends), which a repeating timer
// interrupts while it waits; the test types only after many interruptions.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include "filter.h"
#include "input.h"
#include "output.h"
#include "run_program.h"
#include "scanner.h"

namespace {

int tick_fd = -1;

void note_tick(int) {
  int saved = errno;
  char tick = 't';
  ssize_t ignored = write(tick_fd, &tick, 1);
  (void)ignored;
  errno = saved;
}

// In the child: the scan of descriptor in, its output on the standard
// output and error the runner set up, a timer interrupting it every
// millisecond.
[[noreturn]] void scan_under_timer(int in, int ticks) {
  dup2(in, 0);
  close(in);
  tick_fd = ticks;
  struct sigaction action = {};
  action.sa_handler = note_tick;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a waiting read ends with EINTR
  sigaction(SIGALRM, &action, nullptr);
  itimerval every_ms = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every_ms, nullptr);
  filter_init(false);
  output_init(nullptr, 1, 2);
  input_init();
  yylex();
  output_flush();
  _exit(0);
}

struct input_end {
  int write_fd;  // where the test types
  int child_fd;  // the child's standard input
  char eof_char; // ends a terminal's input; 0: close write_fd instead
};

bool open_terminal(input_end &end) {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    return false;
  termios mode;
  tcgetattr(slave, &mode);
  mode.c_lflag &= ~(ECHO | ECHONL);
  mode.c_lflag |= ICANON;
  tcsetattr(slave, TCSANOW, &mode);
  end = {master, slave, static_cast<char>(mode.c_cc[VEOF])};
  return true;
}

bool open_pipe(input_end &end) {
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  end = {fds[1], fds[0], 0};
  return true;
}

TEST(InterruptedRead, IsTakenAgainFromAPipeAndFromATerminal) {
  // The pipe first: a machine without pseudo-terminals skips the rest.
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    input_end end;
    if (terminal && !open_terminal(end))
      GTEST_SKIP() << "no pseudo-terminal here: " << strerror(errno);
    if (!terminal) {
      ASSERT_TRUE(open_pipe(end)) << strerror(errno);
    }
    int ticks[2];
    ASSERT_EQ(pipe(ticks), 0);
    ASSERT_EQ(fcntl(ticks[1], F_SETFL, O_NONBLOCK), 0); // a full pipe drops ticks
    // Forked by the runner, which bounds the scan by its deadline.
    kit_test::started_program child = kit_test::start_program({.in_child = [&] {
      close(end.write_fd);
      close(ticks[0]);
      scan_under_timer(end.child_fd, ticks[1]);
    }});
    close(end.child_fd);
    close(ticks[1]);

    // The child is waiting in its first read well before the twentieth tick.
    char tick;
    for (int seen = 0; seen < 20 && read(ticks[0], &tick, 1) == 1;)
      ++seen;
    const std::string line = "ab\n";
    EXPECT_EQ(write(end.write_fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    if (end.eof_char != 0)
      EXPECT_EQ(write(end.write_fd, &end.eof_char, 1), 1);
    else
      close(end.write_fd);

    kit_test::run_result r = kit_test::collect_program(child);
    const std::string &got = r.out, &errors = r.err;
    EXPECT_EQ(r.status, 0) << r.signal;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(got, "(id . \"ab\")\neol\n");
    if (end.eof_char != 0)
      close(end.write_fd);
    close(ticks[0]);
  }
}

} // namespace
