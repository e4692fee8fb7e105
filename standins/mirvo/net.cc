// What the sockets of every system share: the deadlines of waits, and the
// loops of sending and receiving over each system's single steps.
#include "net.h"

#include <cstdio>

namespace mirvo {

net_status net_wait_within(int fd, int events, const net_limits *limits) {
  int64_t now = net_now_ms();
  // The nearer end wins, and a tie counts as late: with idle_ms 30000 and the phase ending in
  // 10000 ms, the wait stops at until_ms and its expiry is NET_LATE. With NET_NO_END the idle time
  // is the nearer.
  bool late = limits->until_ms - now <= limits->idle_ms;
  int rc = net_wait(fd, events, late ? limits->until_ms : now + limits->idle_ms);
  if (rc > 0)
    return NET_OK;
  if (rc < 0)
    return NET_FAILED;
  return late ? NET_LATE : NET_TIMEOUT;
}

void net_expiry_text(net_status expiry, const net_limits *limits, const char *doing, char *error,
                     size_t error_size) {
  if (expiry == NET_LATE)
    snprintf(error, error_size, "out of time");
  else
    snprintf(error, error_size, "%s for %lld ms", doing, static_cast<long long>(limits->idle_ms));
}

net_status net_wait_to_retry(int fd, int events, const net_limits *limits, const char *doing,
                             char *error, size_t error_size) {
  net_status status = net_wait_within(fd, events, limits);
  if (status == NET_FAILED)
    net_last_error_text(error, error_size, "the wait failed");
  else if (status != NET_OK)
    net_expiry_text(status, limits, doing, error, error_size);
  return status;
}

net_status net_send_all(int fd, const char *data, size_t size, const net_limits *limits,
                        size_t *sent, char *error, size_t error_size) {
  *sent = 0;
  while (size > 0) {
    // May take only part: 1000 of 1500 bytes leaves 500 for the next round. Each wait gets a fresh
    // idle time, while until_ms stays fixed across them all.
    long n = net_send_some(fd, data, size);
    if (n > 0) {
      *sent += static_cast<size_t>(n);
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    // Reads the error net_send_some left, so nothing that could change it may come between the
    // two.
    net_status status =
        net_retry_after(fd, NET_WRITABLE, limits, "no progress sending", error, error_size);
    if (status != NET_OK)
      return status;
  }
  return NET_OK;
}

net_status net_recv(int fd, char *buffer, size_t size, const net_limits *limits, size_t *received,
                    char *error, size_t error_size) {
  *received = 0;
  for (;;) {
    long n = net_recv_some(fd, buffer, size);
    if (n > 0) {
      *received = static_cast<size_t>(n);
      return NET_OK;
    }
    // A receive into a zero-size buffer can also return 0, so size must be above 0 for this to
    // mean a close.
    if (n == 0)
      return NET_CLOSED;
    net_status status =
        net_retry_after(fd, NET_READABLE, limits, "nothing received", error, error_size);
    if (status != NET_OK)
      return status;
  }
}

} // namespace mirvo
