// TLS over a connected non-blocking socket: the handshake with the
// server's certificate checked, then sends and receives that never wait
// past the limits they are given. Every TLS message goes to the trace.
#pragma once

#include <cstddef>
#include <mirvo.h>

#include "net.h"
#include "url.h"

struct ssl_ctx_st;
struct ssl_st;
struct bio_method_st;

namespace mirvo {

struct tls_session {
  ssl_ctx_st *ctx;
  ssl_st *ssl;
  bio_method_st *bio_method; // the write BIO's, which sends without SIGPIPE
  int fd;
  bool failed;          // a fatal error: no close_notify may follow
  net_status held;      // an end met after bytes that were delivered first
  char held_error[160]; // its text
};

// Whether this build speaks TLS at all; without it an https URL is refused
// before any traffic.
bool tls_available();

// Runs the handshake on fd for url's host with h's options, reporting
// through h, done by deadline (net_now_ms's clock): it belongs to the
// connect phase, and a peer that sends a byte now and then would otherwise
// hold it open for ever. MIRVOE_OK, or the failure with its info text
// already given; either way tls_end must follow.
MIRVOcode tls_start(MIRVO *h, tls_session *s, int fd, const url_parts *url, int64_t deadline);

// As net_send_all.
net_status tls_send_all(tls_session *s, const char *data, size_t size, const net_limits *limits,
                        size_t *sent, char *error, size_t error_size);

// As net_recv. NET_CLOSED only after the peer's close_notify; an end of the
// stream without one is NET_CUT.
net_status tls_recv(tls_session *s, char *buffer, size_t size, const net_limits *limits,
                    size_t *received, char *error, size_t error_size);

// Sends our close_notify when the session is sound, without waiting for
// the peer's, and frees the session. The socket stays open.
void tls_end(tls_session *s);

} // namespace mirvo
