/*
 * Forks a child, points its standard output and error at pipes or at a descriptor that fails, and
 * runs the body there. The parent reads both pipes to their end and only then waits for the child;
 * waiting first could block forever once the child had filled a pipe.
 */
#include "in_child.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support_test {

namespace {

// Reads both pipes together, as a child stuck on one full pipe would never close the other. Closes
// both descriptors.
void drain(int out_fd, int err_fd, child_result &result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string *sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0)
      break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

} // namespace

child_result run_in_child(const std::function<void()> &body, child_stdout mode, int exit_status) {
  child_result result;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    abort();
  // Nothing of the parent's buffered output may be written twice.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0)
    abort();
  if (pid == 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    dup2(err_pipe[1], 2);
    switch (mode) {
    case child_stdout::pipe:
      dup2(out_pipe[1], 1);
      break;
    case child_stdout::shared_with_stderr:
      dup2(err_pipe[1], 1);
      break;
    case child_stdout::closed:
      close(1);
      break;
    case child_stdout::dev_full:
      dup2(open("/dev/full", O_WRONLY), 1);
      break;
    case child_stdout::read_only:
      dup2(open("/dev/null", O_RDONLY), 1);
      break;
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    body();
    // Reached only if body returns; it also keeps the child from going on with the parent's tests.
    exit(exit_status);
  }
  // While the parent held a write end, drain would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  drain(out_pipe[0], err_pipe[0], result);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  }
  return result;
}

const bool failed_writes_stay_pending = false;

// Takes the raw wait status, not child_result::status, which stays -1 after a signal.
bool aborted(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

} // namespace support_test
