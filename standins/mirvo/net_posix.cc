// The sockets of net.h on a POSIX system.
#include "net.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mirvo {

int64_t net_now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

addrinfo *net_resolve(const char *host, const char *port, char *error, size_t error_size) {
  addrinfo *list = nullptr;
  int rc = net_lookup(host, port, &list);
  if (rc != 0) {
    snprintf(error, error_size, "%s", rc == EAI_SYSTEM ? strerror(errno) : gai_strerror(rc));
    return nullptr;
  }
  return list;
}

int net_wait(int fd, int events, int64_t deadline_ms) {
  short asked = static_cast<short>(((events & NET_READABLE) ? POLLIN : 0) |
                                   ((events & NET_WRITABLE) ? POLLOUT : 0));
  for (;;) {
    // Each poll gets only the time left, so that a signal neither restarts
    // the whole wait nor, when the poll restarts by itself, stretches it.
    int64_t left = deadline_ms - net_now_ms();
    if (left < 0)
      left = 0;
    pollfd p = {fd, asked, 0};
    int rc = poll(&p, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
    if (rc < 0 && errno != EINTR)
      return -1;
    if (rc > 0)
      return 1;
    // A poll ends on the clock's millisecond, which may fall just short of
    // ours; only a deadline passed by our clock is one.
    if (net_now_ms() >= deadline_ms && rc == 0)
      return 0;
  }
}

namespace {

// A connect that failed with err: the socket closed, when there is one,
// and the system's text for err.
int connect_failed(int fd, int err, net_status *status, char *error, size_t error_size) {
  if (fd >= 0)
    close(fd);
  *status = NET_FAILED;
  snprintf(error, error_size, "%s", strerror(err));
  return -1;
}

} // namespace

int net_connect(const addrinfo *address, int64_t deadline_ms, net_status *status, char *error,
                size_t error_size) {
  int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                  address->ai_protocol);
  if (fd < 0)
    return connect_failed(-1, errno, status, error, error_size);
  if (fd <= 2) {
    // A standard stream was closed and its number was free: keep the
    // connection off it, or the body and the trace would go to the server.
    int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int saved = errno;
    close(fd);
    if (high < 0)
      return connect_failed(-1, saved, status, error, error_size);
    fd = high;
  }
  // A signal that breaks into a non-blocking connect leaves it going on,
  // as one still in progress.
  if (connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
    if (errno != EINPROGRESS && errno != EINTR)
      return connect_failed(fd, errno, status, error, error_size);
    int rc = net_wait(fd, NET_WRITABLE, deadline_ms);
    if (rc < 0)
      return connect_failed(fd, errno, status, error, error_size);
    if (rc == 0) {
      close(fd);
      *status = NET_TIMEOUT;
      snprintf(error, error_size, "timed out");
      return -1;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
      err = errno;
    if (err != 0)
      return connect_failed(fd, err, status, error, error_size);
  }
  *status = NET_OK;
  return fd;
}

// A send or receive that failed with errno goes on when it was
// interrupted, or once fd is ready.
net_status net_retry_after(int fd, int events, const net_limits *limits, const char *doing,
                           char *error, size_t error_size) {
  if (errno == EINTR)
    return NET_OK;
  if (errno != EAGAIN && errno != EWOULDBLOCK) {
    snprintf(error, error_size, "%s", strerror(errno));
    return NET_FAILED;
  }
  return net_wait_to_retry(fd, events, limits, doing, error, error_size);
}

long net_recv_some(int fd, char *buffer, size_t size) {
  return static_cast<long>(recv(fd, buffer, size, 0));
}

long net_send_some(int fd, const char *data, size_t size) {
  ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
  if (n == 0 && size > 0) {
    errno = EIO; // a send that takes nothing of a non-empty buffer
    return -1;
  }
  return static_cast<long>(n);
}

void net_last_error_text(char *out, size_t out_size, const char *when_none) {
  snprintf(out, out_size, "%s", errno ? strerror(errno) : when_none);
}

void net_close(int fd) {
  close(fd);
}

} // namespace mirvo
