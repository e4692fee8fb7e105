// Python's http.server, or a script built on it, started on a loopback port
// for a test. One file per system: python_server_posix.cc starts python3;
// under wine a Windows test cannot start it (python3 is a program of the
// build machine).
#pragma once

#include <string>
#include <vector>

struct python_server {
  long pid = -1;
  int port = 0;
  std::string dir; // its standard error, stderr.log
};

// Whether python3 with http.server can be started from here; when it
// cannot, why says what stands in the way beyond a missing python3.
bool python_available(std::string *why);

// Starts "python3 -u <args>" and waits, at most 10 s, for the first line
// it prints, which names the port it listens on after " port " (as
// http.server's "Serving HTTP on 127.0.0.1 port N (...)"). False, with
// why and nothing left running, when it did not come up.
bool start_python(python_server *server, const std::vector<std::string> &args, std::string *why);

// Ends the server and removes its folder.
void stop_python(python_server *server);
