#include "stdout_body.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace mirvo {

namespace {

// SIGPIPE held back on this thread while the stream writes. One that the
// write raised is taken back before the old mask returns; one that was
// already pending stays the host's.
struct pipe_guard {
  sigset_t pipe;
  sigset_t old;
  bool was_pending;
};

void hold_sigpipe(pipe_guard *g) {
  sigemptyset(&g->pipe);
  sigaddset(&g->pipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  g->was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &g->pipe, &g->old);
}

void release_sigpipe(pipe_guard *g, bool failed) {
  if (failed && errno == EPIPE && !g->was_pending) {
    int saved = errno;
    timespec none = {0, 0};
    while (sigtimedwait(&g->pipe, nullptr, &none) < 0 && errno == EINTR) {
    }
    errno = saved;
  }
  pthread_sigmask(SIG_SETMASK, &g->old, nullptr);
}

} // namespace

bool stdout_body_write(const char *data, size_t size) {
  pipe_guard g;
  hold_sigpipe(&g);
  bool ok = fwrite(data, 1, size, stdout) == size;
  release_sigpipe(&g, !ok);
  return ok;
}

bool stdout_body_flush() {
  pipe_guard g;
  hold_sigpipe(&g);
  bool ok = fflush(stdout) == 0;
  release_sigpipe(&g, !ok);
  return ok;
}

} // namespace mirvo
