#include "program_support.h"

// Under wine a Windows test cannot start a Linux program (python3 is one),
// nor can the runner start a program without standard error.

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *why) {
  // The runner's own modes: its stand-in for a full device is a pipe whose
  // reader has gone; standard error is always its pipe.
  if (fd == 1 && kind != STREAM_FULL) {
    request->out =
        kind == STREAM_CLOSED ? kit_test::stdout_mode::closed : kit_test::stdout_mode::dev_full;
    return true;
  }
  *why = fd == 1 ? "Windows has no full device (the runner's stand-in is a pipe whose reader has "
                   "gone)"
                 : "the Windows runner gives every program its own standard error; and a socket "
                   "there is no C runtime descriptor, so none can land on a standard stream";
  return false;
}

bool python_available(std::string *why) {
  *why = kit_test::no_host_programs;
  return false;
}

bool start_python(const std::string &, python_server *) {
  return false;
}

void stop_python(python_server *) {}
