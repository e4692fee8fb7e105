#include "test_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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
  if (s >= 0)
    connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
  return s;
}

bool tsock_readable(int fd, int ms) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

long tsock_recv(int fd, char *buffer, size_t size) {
  return recv(fd, buffer, size, 0);
}

long tsock_send(int fd, const char *data, size_t size) {
  return send(fd, data, size, MSG_NOSIGNAL);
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
