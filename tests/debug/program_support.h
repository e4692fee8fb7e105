// What the program's tests share: running the program at a URL, and
// Python's server, whose availability has a file per system (under wine,
// the host's python3).
#pragma once

#include <string>
#include <vector>

#include "run_program.h"
#include "web_servers.h"

// Runs debug_at_url for url with standard output as out and the whole
// environment env.
kit_test::run_result run_debug(const std::string &url,
                               kit_test::stream_mode out = kit_test::stream_mode::pipe,
                               std::vector<std::string> env = {});

// Whether python3 with http.server can be started from here; when it
// cannot, why says what stands in the way beyond a missing python3.
bool python_available(std::string *why);

// Python's own HTTP server on a free loopback port (under wine, the
// host's), serving dir; stop_web_server ends it. False when it did not come
// up, with nothing of it left.
bool start_python(const std::string &dir, web_server *server);
