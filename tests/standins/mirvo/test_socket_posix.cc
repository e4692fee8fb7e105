/*
 * Gives the tests one set of socket calls, tsock_*, over the POSIX ones, so that test code need
 * not name the system's own. Sockets are plain descriptors that the caller closes with
 * tsock_close. Failures come back as the system calls report them, -1 or false, and the two text
 * functions give the system's wording for errors that tests expect in messages.
 */
#include "test_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool tsock_listen(bool ipv6, int backlog, int *fd, int *port) {
  int s = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0)
    return false;
  int yes = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_storage ss;
  memset(&ss, 0, sizeof ss);
  socklen_t len;
  if (ipv6) {
    sockaddr_in6 *a = reinterpret_cast<sockaddr_in6 *>(&ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    sockaddr_in *a = reinterpret_cast<sockaddr_in *>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  // fd and port are written only when all three calls succeed; on failure the socket is closed and
  // the caller's variables stay untouched.
  if (bind(s, reinterpret_cast<sockaddr *>(&ss), len) != 0 || listen(s, backlog) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr *>(&ss), &len) != 0) {
    close(s);
    return false;
  }
  *fd = s;
  *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port
                     : reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
  return true;
}

int tsock_accept(int listen_fd) {
  return accept(listen_fd, nullptr, nullptr);
}

// Returns with the handshake perhaps unfinished, since the socket does not block; the caller gets
// the socket whatever connect said.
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

// Looks for the descriptor whose peer has this port. The end a server accepted in the same process
// does not match, as its peer is the client's own port, and a listener has no peer at all. Only
// IPv4 connections are found.
int tsock_client_to(int port) {
  for (int fd = 3; fd < 1024; fd++) {
    sockaddr_storage a;
    socklen_t len = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0 && a.ss_family == AF_INET &&
        ntohs(reinterpret_cast<sockaddr_in *>(&a)->sin_port) == port)
      return fd;
  }
  return -1;
}

std::string tsock_shut_send_text() {
  return strerror(EPIPE);
}

std::string tsock_refused_text() {
  return strerror(ECONNREFUSED);
}

bool tsock_windows() {
  return false;
}
