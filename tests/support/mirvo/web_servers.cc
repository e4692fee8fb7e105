/*
 * Brings up nginx or Python's server over TLS on a loopback port and records folder, port and
 * process in the web_server. Both starters make the folder first, since the process layer writes
 * stderr.log there, and translate paths into the names the server sees. They differ in how the
 * port is found: nginx is told one and polled until it accepts, while Python binds its own and
 * prints it. After a successful start the caller ends the server and removes the folder with
 * stop_web_server.
 */
#include "web_servers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "loopback_server.h"
#include "run_program.h"
#include "test_body.h"
#include "test_socket.h"
#include "web_server_process.h"
#include "whole_file.h"

namespace {

constexpr int start_limit_ms = 10000;

// Waits until the server listens on its port, or has ended.
bool wait_listening(web_server *server) {
  // Counts only the sleeps, 10000 / 20 = 500 rounds at most, so the time spent in the probes comes
  // on top of the limit.
  for (int waited = 0; waited < start_limit_ms; waited += 20) {
    if (tsock_accepts(server->port))
      return true;
    // Gives up at once when the process is gone, so that a start that failed early does not use up
    // the ten seconds before the next attempt.
    if (!server_process_running(server))
      return false;
    tsock_sleep_ms(20);
  }
  return false;
}

} // namespace

bool nginx_available() {
  return server_program_available("nginx");
}

bool start_nginx(web_server *server, const std::string &root, const std::string &cert,
                 const std::string &key, std::string *why) {
  server->dir = kit_test::make_temp_dir();
  // The paths as the server, a program of the host, names them.
  const std::string d = server_process_path(server->dir);
  const std::string root_path = server_process_path(root);
  // As root nginx would hand its work to an unprivileged user, who may not
  // read a private temporary directory; it stays who we are.
  std::string user = server_process_user_directive();
  // A port picked by binding may be taken again before nginx binds it: retry.
  for (int attempt = 0; attempt < 5; attempt++) {
    server->port = unused_port();
    // Rebuilt for each attempt because the port is part of the text. With daemon off and
    // master_process off nginx stays the single process that was started, so stopping that one
    // ends the server.
    std::string conf =
        user + "daemon off;\nmaster_process off;\nworker_processes 1;\n" + "pid " + d +
        "/nginx.pid;\nerror_log " + d + "/error.log;\n" +
        "events { worker_connections 64; }\n"
        "http {\n"
        "  access_log off;\n"
        "  client_body_temp_path " +
        d + "/body;\n  proxy_temp_path " + d + "/proxy;\n" + "  fastcgi_temp_path " + d +
        "/fastcgi;\n  uwsgi_temp_path " + d + "/uwsgi;\n" + "  scgi_temp_path " + d + "/scgi;\n" +
        "  default_type application/octet-stream;\n"
        "  server {\n"
        "    listen 127.0.0.1:" +
        std::to_string(server->port) + " ssl;\n" + "    ssl_certificate " +
        server_process_path(cert) + ";\n    ssl_certificate_key " + server_process_path(key) +
        ";\n" + "    root " + root_path + ";\n" +
        // A filter that changes nothing but drops the length, so that the
        // body goes out in chunks.
        "    location /chunked/ {\n      alias " + root_path + "/;\n" +
        "      sub_filter 'no such text in any body' '';\n      sub_filter_types *;\n"
        "    }\n"
        "  }\n"
        "}\n";
    if (!kit_test::write_file(server->dir + "/nginx.conf", conf)) {
      *why = "cannot write the nginx configuration";
      return false;
    }
    // Named variables, because argv holds pointers into these strings until server_process_start
    // returns.
    std::string prefix = d + "/", conf_path = d + "/nginx.conf", log = d + "/error.log";
    // The -e log is the one nginx writes before it has read error_log from the configuration, so a
    // mistake in the configuration also reaches the file quoted in why.
    const char *argv[] = {"nginx",           "-p", prefix.c_str(), "-c",
                          conf_path.c_str(), "-e", log.c_str(),    nullptr};
    if (server_process_start(server, argv, "") && wait_listening(server))
      return true;
    // Ends an nginx that runs but never listened, so that the next attempt does not lose track of
    // it by overwriting server->pid.
    server_process_stop(server);
  }
  *why = "nginx did not start: " + kit_test::file_contents(server->dir + "/error.log") +
         kit_test::file_contents(server->dir + "/stderr.log");
  // Must follow the reading of both logs: it deletes the folder they are in.
  stop_web_server(server);
  return false;
}

bool start_python_tls(web_server *server, const std::string &root, const std::string &cert,
                      const std::string &key, std::string *why) {
  // Port 0 lets the system choose a free port, so no retry is needed here. The handler sends no
  // length; unwrap sends close_notify and waits up to ten seconds for the client's own.
  static const char script[] =
      "import http.server, ssl, sys\n"
      "root, cert, key = sys.argv[1:4]\n"
      "class Handler(http.server.BaseHTTPRequestHandler):\n"
      "    protocol_version = 'HTTP/1.0'\n"
      "    def do_GET(self):\n"
      "        with open(root + '/' + self.path.lstrip('/'), 'rb') as f:\n"
      "            body = f.read()\n"
      "        self.send_response(200)\n"
      "        self.end_headers()\n"
      "        self.wfile.write(body)\n"
      "        self.wfile.flush()\n"
      "        self.connection.settimeout(10)\n"
      "        self.connection.unwrap()\n"
      "    def log_message(self, *args):\n"
      "        pass\n"
      "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
      "context.load_cert_chain(cert, key)\n"
      "server = http.server.HTTPServer(('127.0.0.1', 0), Handler)\n"
      "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
      "print(server.server_address[1], flush=True)\n"
      "server.serve_forever()\n";
  server->dir = kit_test::make_temp_dir();
  const std::string root_path = server_process_path(root), cert_path = server_process_path(cert),
                    key_path = server_process_path(key);
  // With -c Python sets sys.argv[0] to "-c", so the script's sys.argv[1:4] are the root,
  // certificate and key paths.
  const char *argv[] = {"python3",        "-c",   script, root_path.c_str(), cert_path.c_str(),
                        key_path.c_str(), nullptr};
  const std::string out = server->dir + "/stdout.txt";
  if (!server_process_start(server, argv, out)) {
    *why = "cannot start python3";
    stop_web_server(server);
    return false;
  }
  // The port is printed once the socket listens.
  std::string line = server_process_first_line(server, out);
  server->port = atoi(line.c_str());
  // atoi gives 0 for an empty line as for text that is not a number, so a server that ended or
  // stayed silent is caught here too.
  if (server->port <= 0) {
    *why = "python3 did not start: " + kit_test::file_contents(server->dir + "/stderr.log");
    stop_web_server(server);
    return false;
  }
  return true;
}
