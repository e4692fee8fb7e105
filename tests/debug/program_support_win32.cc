#include "program_support.h"

// Under wine a Windows test cannot start a Linux program (python3 is one),
// nor can the runner start a program without standard error.

void stdout_to_a_gone_reader(kit_test::run_request *request) {
  // The runner's stand-in for a full device is exactly this.
  request->out = kit_test::stdout_mode::dev_full;
}

bool with_stderr_closed(kit_test::run_request *, std::string *why) {
  *why = "the Windows runner gives every program a standard error; and a socket there is no C "
         "runtime descriptor, so none can land on a standard stream";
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
