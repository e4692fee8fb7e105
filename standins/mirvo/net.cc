// What the sockets of every system share: the deadlines of waits.
#include "net.h"

#include <cstdio>

namespace mirvo {

int64_t net_step_end(const net_limits *limits, net_status *expiry) {
  int64_t now = net_now_ms();
  bool late = limits->until_ms - now <= limits->idle_ms;
  *expiry = late ? NET_LATE : NET_TIMEOUT;
  return late ? limits->until_ms : now + limits->idle_ms;
}

void net_expiry_text(net_status expiry, const net_limits *limits, const char *doing, char *error,
                     size_t error_size) {
  if (expiry == NET_LATE)
    snprintf(error, error_size, "out of time");
  else
    snprintf(error, error_size, "%s for %lld ms", doing, static_cast<long long>(limits->idle_ms));
}

} // namespace mirvo
