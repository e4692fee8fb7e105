// The parts of the network layer that every system's socket calls share:
// the resolver's lists and the textual forms of addresses.
#include "net.h"

#include <cstdio>
#include <cstring>

#include "net_system.h"

namespace mirvo {

int net_lookup(const char *host, const char *port, addrinfo **list) {
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_ADDRCONFIG;
  *list = nullptr;
  int rc = getaddrinfo(host, port, &hints, list);
  if (net_lookup_hidden(rc)) {
    // AI_ADDRCONFIG can hide even loopback addresses (on a system without a
    // configured interface of their family, or one that counts no loopback
    // address as configured): ask once more without it.
    hints.ai_flags = 0;
    rc = getaddrinfo(host, port, &hints, list);
  }
  return rc;
}

const addrinfo *net_next_address(const addrinfo *address) {
  return address->ai_next;
}

void net_free_addresses(addrinfo *list) {
  freeaddrinfo(list);
}

void net_address_text(const addrinfo *address, char *out, size_t out_size) {
  char host[NI_MAXHOST];
  if (getnameinfo(address->ai_addr, static_cast<socklen_t>(address->ai_addrlen), host, sizeof host,
                  nullptr, 0, NI_NUMERICHOST) != 0)
    snprintf(host, sizeof host, "?");
  snprintf(out, out_size, "%s", host);
}

bool net_is_ipv6_text(const char *text) {
  unsigned char v6[16];
  return inet_pton(AF_INET6, text, v6) == 1;
}

} // namespace mirvo
