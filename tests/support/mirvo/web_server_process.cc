#include "web_server_process.h"

#include "run_program.h"
#include "test_socket.h"
#include "whole_file.h"

std::string server_process_first_line(web_server *server, const std::string &out) {
  for (int waited = 0; waited < 10000; waited += 20) {
    tsock_sleep_ms(20);
    std::string text = kit_test::file_contents(out);
    size_t eol = text.find('\n');
    if (eol != std::string::npos)
      return text.substr(0, eol);
    if (!server_process_running(server))
      break;
  }
  return "";
}

// Here rather than with the TLS servers: Python's plain server, built
// without TLS too, stops the same way.
void stop_web_server(web_server *server) {
  server_process_stop(server);
  if (!server->dir.empty())
    kit_test::remove_tree(server->dir);
  server->dir.clear();
}
