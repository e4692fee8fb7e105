#include "program_support.h"

#include "web_server_process.h"

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *) {
  // Windows has no full device: the runner's stand-in for one is a pipe
  // whose reader has gone, so there the two are one case.
  kit_test::stdout_mode mode =
      kind == STREAM_CLOSED ? kit_test::stdout_mode::closed : kit_test::stdout_mode::dev_full;
  (fd == 1 ? request->out : request->err) = mode;
  return true;
}

// Under wine, the host's python3, started through its shell.
bool python_available(std::string *why) {
  why->clear();
  if (server_program_available("python3"))
    return true;
  *why = kit_test::no_host_programs;
  return false;
}
