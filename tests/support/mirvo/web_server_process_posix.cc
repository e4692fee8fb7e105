/*
 * Runs a server as a direct child of the test. server->pid is the state the functions share:
 * positive while a child is still to be reaped, -1 otherwise. Starting sets it after fork; the
 * running check and the stop reap the child and reset it, so a later call cannot signal a pid the
 * system has given to another process.
 */
#include "web_server_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

bool server_program_available(const char *name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

bool server_process_start(web_server *server, const char *const *argv, const std::string &out) {
  std::string log = server->dir + "/stderr.log";
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    int out_fd = out.empty() ? null_fd : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Appended to, not truncated: start_nginx may start several times in one folder, and its
    // failure message quotes the whole log.
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    dup2(log_fd >= 0 ? log_fd : null_fd, 2);
    execvp(argv[0], const_cast<char *const *>(argv));
    // A failed exec shows only here, after the parent has already returned true; callers notice it
    // through server_process_running.
    _exit(127);
  }
  server->pid = pid > 0 ? pid : -1;
  return pid > 0;
}

bool server_process_running(web_server *server) {
  int status;
  if (server->pid > 0 && waitpid(server->pid, &status, WNOHANG) == server->pid)
    server->pid = -1;
  return server->pid > 0;
}

void server_process_stop(web_server *server) {
  if (server->pid > 0) {
    kill(server->pid, SIGTERM);
    // Five seconds to end as asked (each server runs as one process).
    bool ended = false;
    for (int waited_ms = 0; !ended && waited_ms < 5000; waited_ms += 10) {
      ended = waitpid(server->pid, nullptr, WNOHANG) == server->pid;
      if (!ended)
        usleep(10 * 1000);
    }
    if (!ended) {
      kill(server->pid, SIGKILL);
      waitpid(server->pid, nullptr, 0);
    }
  }
  server->pid = -1;
}

std::string server_process_path(const std::string &path) {
  return path;
}

std::string server_process_user_directive() {
  if (geteuid() != 0)
    return "";
  passwd *pw = getpwuid(0);
  return std::string("user ") + (pw ? pw->pw_name : "root") + ";\n";
}
