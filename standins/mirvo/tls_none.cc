// TLS for a build without a TLS library: https is refused before any
// traffic, so nothing here is ever reached by a transfer.
#include "tls.h"

#include <cstdio>

#include "handle.h"

bool tls_available() {
  return false;
}

MIRVOcode tls_start(MIRVO *h, tls_session *s, int fd, const url_parts *, int64_t) {
  s->fd = fd;
  s->failed = true;
  info(h, "Stopped: this build has no TLS\n");
  return MIRVOE_TLS;
}

net_status tls_send_all(tls_session *, const char *, size_t, int, size_t *sent, char *error,
                        size_t error_size) {
  *sent = 0;
  snprintf(error, error_size, "this build has no TLS");
  return NET_FAILED;
}

net_status tls_recv(tls_session *, char *, size_t, int, size_t *received, char *error,
                    size_t error_size) {
  *received = 0;
  snprintf(error, error_size, "this build has no TLS");
  return NET_FAILED;
}

void tls_end(tls_session *) {}
