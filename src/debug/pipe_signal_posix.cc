#include "pipe_signal.h"

#include <csignal>

namespace {

// The disposition found; the program runs one transfer at a time.
struct sigaction saved;

} // namespace

void pipe_signal_ignore() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved);
}

void pipe_signal_restore() {
  sigaction(SIGPIPE, &saved, nullptr);
}
