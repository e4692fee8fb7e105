// TLS for a build without a TLS library: an https URL is refused before
// any traffic, so no transfer reaches the rest.
#include "tls.h"

#include <cstdio>

#include "trace.h"

namespace mirvo {

bool tls_available() {
  return false;
}

MIRVOcode tls_start(MIRVO *h, tls_session *s, int fd, const url_parts *, int64_t) {
  s->fd = fd;
  s->failed = true;
  trace_info(h, "Stopped: this build has no TLS\n");
  return MIRVOE_TLS;
}

net_status tls_send_all(tls_session *, const char *, size_t, const net_limits *, size_t *sent,
                        char *error, size_t error_size) {
  *sent = 0;
  snprintf(error, error_size, "this build has no TLS");
  return NET_FAILED;
}

net_status tls_recv(tls_session *, char *, size_t, const net_limits *, size_t *received,
                    char *error, size_t error_size) {
  *received = 0;
  snprintf(error, error_size, "this build has no TLS");
  return NET_FAILED;
}

void tls_end(tls_session *) {}

} // namespace mirvo
