#include "web_servers.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "loopback_server.h"
#include "python_server.h"
#include "run_program.h"
#include "whole_file.h"

namespace {

constexpr int start_limit_ms = 10000;

// Runs argv with standard output on /dev/null, standard error on log.
pid_t spawn(const char *const *argv, const std::string &log) {
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(log_fd >= 0 ? log_fd : null_fd, 2);
    execvp(argv[0], const_cast<char *const *>(argv));
    _exit(127);
  }
  return pid;
}

bool accepts_connections(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// Waits until the server listens on its port or exits.
bool wait_listening(web_server *server) {
  for (int waited = 0; waited < start_limit_ms; waited += 20) {
    if (accepts_connections(server->port))
      return true;
    int status;
    if (waitpid(server->pid, &status, WNOHANG) == server->pid) {
      server->pid = -1;
      return false;
    }
    usleep(20000);
  }
  return false;
}

} // namespace

bool nginx_available() {
  return system("nginx -v >/dev/null 2>&1") == 0;
}

bool start_nginx(web_server *server, const std::string &root, const std::string &cert,
                 const std::string &key, std::string *why) {
  server->dir = kit_test::make_temp_dir();
  const std::string d = server->dir;
  // As root nginx would hand its work to an unprivileged user, who may not
  // read a private temporary directory; it stays who we are.
  std::string user;
  if (geteuid() == 0) {
    passwd *pw = getpwuid(0);
    user = std::string("user ") + (pw ? pw->pw_name : "root") + ";\n";
  }
  // A port picked by binding may be taken again before nginx binds it: retry.
  for (int attempt = 0; attempt < 5; attempt++) {
    server->port = unused_port();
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
        std::to_string(server->port) + " ssl;\n" + "    ssl_certificate " + cert +
        ";\n    ssl_certificate_key " + key + ";\n" + "    root " + root + ";\n" +
        // A filter that changes nothing but drops the length, so that the
        // body goes out in chunks.
        "    location /chunked/ {\n      alias " + root + "/;\n" +
        "      sub_filter 'no such text in any body' '';\n      sub_filter_types *;\n"
        "    }\n"
        "  }\n"
        "}\n";
    if (!kit_test::write_file(d + "/nginx.conf", conf)) {
      *why = "cannot write the nginx configuration";
      return false;
    }
    std::string prefix = d + "/", conf_path = d + "/nginx.conf", log = d + "/error.log";
    const char *argv[] = {"nginx",           "-p", prefix.c_str(), "-c",
                          conf_path.c_str(), "-e", log.c_str(),    nullptr};
    server->pid = spawn(argv, d + "/stderr.log");
    if (server->pid > 0 && wait_listening(server))
      return true;
    if (server->pid > 0) {
      kill(server->pid, SIGTERM);
      waitpid(server->pid, nullptr, 0);
    }
    server->pid = -1;
  }
  *why = "nginx did not start: " + kit_test::file_contents(d + "/error.log") +
         kit_test::file_contents(d + "/stderr.log");
  stop_web_server(server);
  return false;
}

bool start_python_tls(web_server *server, const std::string &root, const std::string &cert,
                      const std::string &key, std::string *why) {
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
      "print('Serving HTTPS on 127.0.0.1 port', server.server_address[1], flush=True)\n"
      "server.serve_forever()\n";
  python_server python;
  if (!start_python(&python, {"-c", script, root, cert, key}, why))
    return false;
  server->pid = static_cast<pid_t>(python.pid);
  server->port = python.port;
  server->dir = python.dir; // stop_web_server ends it as stop_python would
  return true;
}

void stop_web_server(web_server *server) {
  if (server->pid > 0) {
    kill(server->pid, SIGTERM);
    waitpid(server->pid, nullptr, 0);
  }
  server->pid = -1;
  if (!server->dir.empty())
    kit_test::remove_tree(server->dir);
  server->dir.clear();
}
