// What the program's tests share: running the program at a URL, and the
// few things that differ by system (one file per system).
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

// Runs debug_at_url for url with standard output as out and the whole
// environment env.
kit_test::run_result run_debug(const std::string &url,
                               kit_test::stdout_mode out = kit_test::stdout_mode::pipe,
                               std::vector<std::string> env = {});

// Gives the program a standard output that is a pipe whose reader has
// gone, as in "debug | head -c 0".
void stdout_to_a_gone_reader(kit_test::run_request *request);

// Closes the program's standard error; false, with the reason in why,
// where a program cannot be started so.
bool with_stderr_closed(kit_test::run_request *request, std::string *why);

// Python's own HTTP server on a free loopback port.
struct python_server {
  long pid = -1;
  int port = 0;
};

// Whether python3 with http.server can be started from here; when it
// cannot, why says what stands in the way beyond a missing python3.
bool python_available(std::string *why);

// Serves dir; false when it did not come up.
bool start_python(const std::string &dir, python_server *server);
void stop_python(python_server *server);
