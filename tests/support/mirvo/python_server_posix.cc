/*
 * Runs python3 as a child process, learns its port from the first line it prints, and ends it
 * again. start_python fills in the folder and then the pid as it goes, so each failure path can
 * hand the struct to stop_python, which skips what is not set.
 */
#include "python_server.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_program.h"
#include "whole_file.h"

namespace {
constexpr int start_limit_ms = 10000;
} // namespace

bool python_available(std::string *why) {
  why->clear();
  return system("python3 -c 'import http.server' >/dev/null 2>&1") == 0;
}

bool start_python(python_server *server, const std::vector<std::string> &args, std::string *why) {
  server->dir = kit_test::make_temp_dir();
  std::string log = server->dir + "/stderr.log";
  std::vector<std::string> words = {"python3", "-u"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // argv points into the strings of words, so words must not change before execvp.
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  int out[2];
  if (server->dir.empty() || pipe2(out, O_CLOEXEC) != 0) {
    *why = "no folder or pipe for python3";
    stop_python(server);
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(null_fd, 0);
    dup2(out[1], 1);
    dup2(log_fd >= 0 ? log_fd : null_fd, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, a child that dies early gives end of file here instead of
  // a full wait.
  close(out[1]);
  server->pid = pid;
  // The first line comes once the socket listens.
  std::string line;
  char c;
  pollfd p = {out[0], POLLIN, 0};
  while (pid > 0 && line.find('\n') == std::string::npos && poll(&p, 1, start_limit_ms) > 0 &&
         read(out[0], &c, 1) == 1)
    line += c;
  close(out[0]);
  size_t at = line.find(" port ");
  server->port = at == std::string::npos ? 0 : atoi(line.c_str() + at + 6);
  // The log has to be read before stop_python removes its folder.
  if (server->port <= 0) {
    *why = "python3 did not start: " + line + kit_test::file_contents(log);
    stop_python(server);
    return false;
  }
  return true;
}

void stop_python(python_server *server) {
  // Without this guard, kill with -1 would signal every process this user may signal.
  if (server->pid > 0) {
    kill(static_cast<pid_t>(server->pid), SIGTERM);
    waitpid(static_cast<pid_t>(server->pid), nullptr, 0);
  }
  server->pid = -1;
  if (!server->dir.empty())
    kit_test::remove_tree(server->dir);
  server->dir.clear();
}
