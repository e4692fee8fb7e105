#include "program_support.h"

#include "web_server_process.h"

// Under wine, the host's python3, started through its shell.
bool python_available(std::string *why) {
  why->clear();
  if (server_program_available("python3"))
    return true;
  *why = kit_test::no_host_programs;
  return false;
}
