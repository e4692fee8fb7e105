// The process of a web server the tests start, one file per system: on
// POSIX a child of the test; on Windows, under wine, a program of the host
// started through its shell, for the servers are the host's programs.
#pragma once

#include <string>

#include "web_servers.h"

// Whether the host has the program name on its PATH (on Windows: where a
// host's PATH would hold it, and only under wine).
bool server_program_available(const char *name);

// Starts argv[0], found on the host's PATH, with the rest of argv (null
// ended): standard input empty, standard output into the file out (nowhere
// when out is empty), standard error into stderr.log in server->dir, which
// must exist. False when it could not be started.
bool server_process_start(web_server *server, const char *const *argv, const std::string &out);

// Whether the server started has not ended.
bool server_process_running(web_server *server);

// Ends the server, if one runs, and waits for its end (a few seconds at
// most).
void server_process_stop(web_server *server);

// A path of ours as the server names it.
std::string server_process_path(const std::string &path);

// The line of nginx's configuration that keeps it the user we are, when
// it would otherwise hand its work to another; empty when none is needed.
std::string server_process_user_directive();

// The first line the started server writes into the file out, within ten
// seconds; empty when none came, or the server ended first.
std::string server_process_first_line(web_server *server, const std::string &out);
