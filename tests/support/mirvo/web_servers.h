// Real TLS web servers that nobody here wrote, started on loopback for a
// test: nginx with a configuration of its own in a temporary directory,
// and Python's http.server wrapped in TLS, answering with bodies that run
// to the close and ending each connection with close_notify.
#pragma once

#include <string>

struct web_server {
  int pid = -1; // the server's process, -1 when none (on Windows 0 while one runs)
  int port = 0;
  std::string dir; // nginx: its prefix, configuration and logs
};

// Whether nginx can be run here (on Windows: under wine, by the host).
bool nginx_available();

// Serves root over TLS with cert and key: /NAME as the file with its
// length (kept alive), /chunked/NAME the same file with chunked framing.
// False, with the reason in why, when it did not come up.
bool start_nginx(web_server *server, const std::string &root, const std::string &cert,
                 const std::string &key, std::string *why);

// Serves root over TLS: HTTP/1.0, no Content-Length, the body to the
// close, then close_notify.
bool start_python_tls(web_server *server, const std::string &root, const std::string &cert,
                      const std::string &key, std::string *why);

void stop_web_server(web_server *server);
