/*
 * Implements the test sockets directly over POSIX descriptors. SIGPIPE is held off per send by a
 * flag or per thread by a signal mask, while the disposition pair acts on the whole process and
 * shares one saved handler.
 */
#include "test_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int tsock_listening_socket(int family) {
  int s = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  if (s >= 0)
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  return s;
}

int tsock_accept(int listen_fd) {
  return accept(listen_fd, nullptr, nullptr);
}

int tsock_connect_started(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On a nonblocking socket connect normally returns -1 with EINPROGRESS, so its result says
  // nothing yet about the connection.
  if (s >= 0)
    connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
  return s;
}

bool tsock_accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  if (s >= 0)
    close(s);
  return ok;
}

bool tsock_readable(int fd, int ms) {
  pollfd p = {fd, POLLIN, 0};
  // poll also reports a hang-up or an error, so true can mean that the next receive ends at once.
  return poll(&p, 1, ms) > 0;
}

long tsock_recv(int fd, char *buffer, size_t size) {
  return recv(fd, buffer, size, 0);
}

long tsock_send(int fd, const char *data, size_t size) {
  return send(fd, data, size, MSG_NOSIGNAL);
}

void tsock_limit_waits(int fd, int ms) {
  // 1500 ms becomes 1 s and 500000 us; 0 means no limit.
  timeval limit = {ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

void tsock_no_pipe_signal_here() {
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, nullptr);
}

namespace {
void (*saved_pipe_disposition)(int) = SIG_DFL;
} // namespace

// Calls must not nest: a second one would save SIG_DFL over the handler saved first.
void tsock_pipe_signal_default() {
  saved_pipe_disposition = signal(SIGPIPE, SIG_DFL);
}

void tsock_pipe_signal_restore() {
  signal(SIGPIPE, saved_pipe_disposition);
}

void tsock_shutdown_send(int fd) {
  shutdown(fd, SHUT_WR);
}

void tsock_close(int fd) {
  close(fd);
}

void tsock_sleep_ms(int ms) {
  usleep(static_cast<useconds_t>(ms) * 1000);
}

int tsock_client_to(int port) {
  // Starts past the three standard streams; a descriptor that is closed or is no connected socket
  // fails the question and is passed over.
  for (int fd = 3; fd < 1024; fd++)
    if (tsock_peer_is(fd, port))
      return fd;
  return -1;
}

std::string tsock_error_text(tsock_error error) {
  return strerror(error == TSOCK_SHUT_SEND ? EPIPE : ECONNREFUSED);
}

bool tsock_windows() {
  return false;
}
