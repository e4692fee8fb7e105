/*
 * Gives the program tests what they need from a POSIX system: a child with a broken output stream,
 * and Python's HTTP server as a process of its own. Breaking is left to a hook in the request, so
 * the test's own descriptors stay as they are.
 */
#include "program_support.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *) {
  // SIGPIPE as a shell leaves it.
  request->in_child = [fd, kind] {
    if (kind == STREAM_CLOSED) {
      close(fd);
      return;
    }
    int p[2] = {-1, -1};
    if (kind == STREAM_FULL)
      p[1] = open("/dev/full", O_WRONLY);
    else if (pipe(p) != 0)
      return;
    dup2(p[1], fd);
    close(p[1]);
    // With its read end closed too, the pipe has no reader and writes to fd fail.
    if (p[0] >= 0)
      close(p[0]);
  };
  return true;
}

bool python_available(std::string *why) {
  why->clear();
  return system("python3 -c 'import http.server' >/dev/null 2>&1") == 0;
}

bool start_python(const std::string &dir, python_server *server) {
  int out[2];
  if (pipe(out) != 0)
    return false;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
           "--directory", dir.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  // Otherwise read would never report end of file if the child died early.
  close(out[1]);
  server->pid = static_cast<long>(pid);
  // "Serving HTTP on 127.0.0.1 port N (...)"
  std::string line;
  char c;
  pollfd p = {out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
    line += c;
  close(out[0]);
  size_t at = line.find(" port ");
  if (at == std::string::npos)
    return false;
  // Port 0 let the system choose, so the number comes from the server's first line; 6 skips " port
  // ".
  server->port = atoi(line.c_str() + at + 6);
  return server->port > 0;
}

void stop_python(python_server *server) {
  if (server->pid > 0) {
    kill(static_cast<pid_t>(server->pid), SIGTERM);
    waitpid(static_cast<pid_t>(server->pid), nullptr, 0);
  }
}
