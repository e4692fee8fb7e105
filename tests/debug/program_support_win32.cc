#include "program_support.h"

// Under wine a Windows test cannot start a Linux program (python3 is one).

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *) {
  // Windows has no full device: the runner's stand-in for one is a pipe
  // whose reader has gone, so there the two are one case.
  kit_test::stream_mode mode =
      kind == STREAM_CLOSED ? kit_test::stream_mode::closed : kit_test::stream_mode::dev_full;
  (fd == 1 ? request->out : request->err) = mode;
  return true;
}

bool python_available(std::string *why) {
  *why = kit_test::no_host_programs;
  return false;
}

bool start_python(const std::string &, python_server *) {
  return false;
}

void stop_python(python_server *) {}
