/*
 * Runs debug_at_url at a URL, and starts Python's file server. The server is asked for port 0, so
 * the system picks a free one, and start_python reads it back from the first line printed. That
 * output lies in server->dir, made before the start.
 */
#include "program_support.h"

#include <cstdlib>

#include "web_server_process.h"

kit_test::run_result run_debug(const std::string &url, kit_test::stream_mode out,
                               std::vector<std::string> env) {
  std::string program = kit_test::program_path("debug_at_url");
  return kit_test::run_program(
      {.program = program, .argv = {program, url}, .out = out, .env = std::move(env)});
}

bool start_python(const std::string &dir, web_server *server) {
  server->dir = kit_test::make_temp_dir();
  const std::string root = server_process_path(dir);
  // -u keeps the output unbuffered, so the line with the port reaches the file at once.
  const char *argv[] = {"python3", "-u",        "-m",          "http.server", "0",
                        "--bind",  "127.0.0.1", "--directory", root.c_str(),  nullptr};
  const std::string out = server->dir + "/stdout.txt";
  // "Serving HTTP on 127.0.0.1 port N (...)", once it listens.
  std::string line;
  if (server_process_start(server, argv, out))
    line = server_process_first_line(server, out);
  size_t at = line.find(" port ");
  server->port = at == std::string::npos ? 0 : atoi(line.c_str() + at + 6);
  // A server that never said where it listens is ended, and its folder goes.
  if (server->port <= 0)
    stop_web_server(server);
  return server->port > 0;
}
