#include "python_server.h"

#include "run_program.h"

// Under wine a Windows test cannot start a Linux program (python3 is one).

bool python_available(std::string *why) {
  *why = kit_test::no_host_programs;
  return false;
}

bool start_python(python_server *, const std::vector<std::string> &, std::string *why) {
  *why = kit_test::no_host_programs;
  return false;
}

void stop_python(python_server *) {}
