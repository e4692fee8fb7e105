#include "tls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "handle.h"
#include "net_system.h"
#include "peer_text.h"
#include "tls_config.h"
#include "tls_trust.h"
#include "trace.h"

namespace mirvo {

namespace {

// OpenSSL's socket BIO writes with plain write(): a peer that has gone
// would raise SIGPIPE and end the whole process. Writes go through this
// BIO instead, whose send asks for EPIPE in its place; reads stay with
// OpenSSL's socket BIO. Its data is the socket's fd.
int nosignal_write(BIO *b, const char *data, int size) {
  const int *fd = static_cast<const int *>(BIO_get_data(b));
  BIO_clear_retry_flags(b);
  long n = net_send_some(*fd, data, static_cast<size_t>(size));
  if (n < 0 && BIO_sock_should_retry(-1))
    BIO_set_retry_write(b);
  return static_cast<int>(n);
}

long nosignal_ctrl(BIO *, int cmd, long, void *) {
  // Nothing is held back, so a flush has nothing to do.
  return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}

// The write BIO for fd; s->bio_method and s->fd must outlive it.
BIO *nosignal_bio(tls_session *s) {
  s->bio_method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "send without SIGPIPE");
  if (!s->bio_method || BIO_meth_set_write(s->bio_method, nosignal_write) != 1 ||
      BIO_meth_set_ctrl(s->bio_method, nosignal_ctrl) != 1)
    return nullptr;
  BIO *b = BIO_new(s->bio_method);
  if (b) {
    BIO_set_data(b, &s->fd);
    BIO_set_init(b, 1);
  }
  return b;
}

// The text of the oldest queued OpenSSL error, in its own words, or of
// the system error behind an I/O failure.
void error_text(char *out, size_t out_size, const char *fallback) {
  unsigned long e = ERR_get_error();
  const char *reason = e ? ERR_reason_error_string(e) : nullptr;
  if (reason)
    snprintf(out, out_size, "%s", reason);
  else if (e)
    snprintf(out, out_size, "OpenSSL error %lx", e);
  else
    snprintf(out, out_size, "%s", fallback);
  ERR_clear_error();
}

void report_certificate(MIRVO *h, SSL *ssl) {
  X509 *cert = SSL_get0_peer_certificate(ssl);
  if (!cert) {
    trace_info(h, "The server sent no certificate\n");
    return;
  }
  char text[PEER_TEXT_SIZE], from[PEER_TIME_SIZE], until[PEER_TIME_SIZE];
  peer_name_text(X509_get_subject_name(cert), text, sizeof text);
  trace_info(h, "Server certificate subject: %s\n", text);
  peer_name_text(X509_get_issuer_name(cert), text, sizeof text);
  trace_info(h, "Server certificate issuer: %s\n", text);
  peer_time_text(X509_get0_notBefore(cert), from, sizeof from);
  peer_time_text(X509_get0_notAfter(cert), until, sizeof until);
  trace_info(h, "Server certificate valid from %s until %s\n", from, until);
  peer_alt_names_text(cert, text, sizeof text, nullptr);
  trace_info(h, "Server certificate names: %s\n", text);
}

// Every TLS message and record header as it is sent or received.
void on_message(int write_p, int, int, const void *buf, size_t len, SSL *, void *arg) {
  trace_block(static_cast<MIRVO *>(arg), write_p ? MIRVOINFO_SSL_DATA_OUT : MIRVOINFO_SSL_DATA_IN,
              static_cast<const char *>(buf), len);
}

// Waits within limits as OpenSSL asks after a call that could not go on.
// NET_OK to retry, NET_TIMEOUT or NET_LATE when the wait ran out,
// NET_FAILED when the call failed; result holds OpenSSL's verdict.
net_status wait_as_asked(SSL *ssl, int fd, int rc, const net_limits *limits, int *result) {
  *result = SSL_get_error(ssl, rc);
  int events = *result == SSL_ERROR_WANT_READ    ? NET_READABLE
               : *result == SSL_ERROR_WANT_WRITE ? NET_WRITABLE
                                                 : 0;
  if (events == 0)
    return NET_FAILED;
  return net_wait_within(fd, events, limits);
}

// After a failed call: the system's error, or OpenSSL's.
void syscall_or_tls_text(int result, char *out, size_t out_size) {
  if (result == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
    net_last_error_text(out, out_size, "the connection ended");
    return;
  }
  error_text(out, out_size, "unknown TLS failure");
}

bool is_unexpected_eof(unsigned long e) {
  return ERR_GET_LIB(e) == ERR_LIB_SSL && ERR_GET_REASON(e) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

// Reads through OpenSSL's socket BIO, writes through the one above.
bool attach_socket(tls_session *s, int fd) {
  BIO *reader = BIO_new_socket(fd, BIO_NOCLOSE);
  BIO *writer = nosignal_bio(s);
  if (!reader || !writer) {
    BIO_free(reader);
    BIO_free(writer);
    return false;
  }
  SSL_set_bio(s->ssl, reader, writer);
  return true;
}

MIRVOcode setup(MIRVO *h, tls_session *s, int fd, const url_parts *url) {
  tls_settle_config();
  s->ctx = SSL_CTX_new(TLS_client_method());
  if (!s->ctx) {
    char error[160];
    error_text(error, sizeof error, "no TLS context");
    trace_info(h, "Stopped: TLS could not be set up: %s\n", error);
    return MIRVOE_TLS;
  }
  SSL_CTX_set_min_proto_version(s->ctx, TLS1_2_VERSION);
  // AES-128-GCM first: as strong as needed and the fastest on common
  // hardware; the body's dump should stay the cost of a traced transfer.
  SSL_CTX_set_ciphersuites(s->ctx, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:"
                                   "TLS_CHACHA20_POLY1305_SHA256");
  // Records are read in large pieces, several at a time, rather than
  // header and body apart: fewer reads of the socket.
  SSL_CTX_set_read_ahead(s->ctx, 1);
  SSL_CTX_set_default_read_buffer_len(s->ctx, 4 * SSL3_RT_MAX_PACKET_SIZE);
  SSL_CTX_set_options(s->ctx, SSL_OP_NO_RENEGOTIATION);
  // An end without close_notify must be seen as one.
  SSL_CTX_clear_options(s->ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  char error[160] = "";
  bool loaded = h->ca_file ? SSL_CTX_load_verify_locations(s->ctx, h->ca_file, nullptr) == 1
                           : tls_load_system_trust(s->ctx, error, sizeof error);
  if (!loaded) {
    if (!*error)
      error_text(error, sizeof error, "unknown reason");
    if (h->ca_file)
      trace_info(h, "Stopped: could not load the CA certificates in %s: %s\n", h->ca_file, error);
    else
      trace_info(h, "Stopped: could not load the default CA certificates: %s\n", error);
    return MIRVOE_TLS;
  }
  // No callback here: the trust may have given the store one of its own.
  SSL_CTX_set_verify(s->ctx, h->verify_peer ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
  static const unsigned char alpn[] = "\x08http/1.1";
  s->ssl = SSL_new(s->ctx);
  if (!s->ssl || SSL_set_alpn_protos(s->ssl, alpn, sizeof alpn - 1) != 0 || !attach_socket(s, fd)) {
    error_text(error, sizeof error, "out of memory");
    trace_info(h, "Stopped: TLS could not be set up: %s\n", error);
    return MIRVOE_TLS;
  }
  // The name checked: the host as written, an IP literal as an address.
  // Server name indication is only for names.
  bool named;
  unsigned char v4[4];
  if (url->ipv6_literal || inet_pton(AF_INET, url->host, v4) == 1) {
    named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s->ssl), url->host) == 1;
  } else {
    named =
        SSL_set_tlsext_host_name(s->ssl, url->host) == 1 && SSL_set1_host(s->ssl, url->host) == 1;
  }
  if (!named) {
    error_text(error, sizeof error, "not a usable name");
    trace_info(h, "Stopped: TLS cannot check the host %s: %s\n", url->host, error);
    return MIRVOE_TLS;
  }
  SSL_set_msg_callback(s->ssl, on_message);
  SSL_set_msg_callback_arg(s->ssl, h);
  return MIRVOE_OK;
}

} // namespace

bool tls_available() {
  return true;
}

MIRVOcode tls_start(MIRVO *h, tls_session *s, int fd, const url_parts *url, int64_t deadline) {
  s->ctx = nullptr;
  s->ssl = nullptr;
  s->bio_method = nullptr;
  s->fd = fd;
  s->failed = false;
  s->held = NET_OK;
  s->held_error[0] = 0;
  ERR_clear_error();
  MIRVOcode code = setup(h, s, fd, url);
  if (code != MIRVOE_OK)
    return code;
  if (!h->verify_peer)
    trace_info(h, "Server certificate verification is turned off: any server is accepted\n");
  trace_info(h, "TLS handshake with %s\n", url->host);

  // Each wait is the idle timeout, or what is left of the connect phase
  // when that is shorter.
  const net_limits limits = {h->idle_timeout_ms, deadline};
  int rc, result = 0;
  net_status wait = NET_OK;
  while ((rc = SSL_connect(s->ssl)) != 1) {
    if ((wait = wait_as_asked(s->ssl, fd, rc, &limits, &result)) != NET_OK)
      break;
  }
  if (rc != 1) {
    long verdict = SSL_get_verify_result(s->ssl);
    if (wait == NET_LATE) {
      trace_info(h, "Stopped: TLS handshake not done within the connect timeout of %ld ms\n",
                 h->connect_timeout_ms);
      return MIRVOE_TIMEOUT;
    }
    if (wait == NET_TIMEOUT) {
      trace_info(h, "Stopped: TLS handshake: nothing received for %ld ms\n", h->idle_timeout_ms);
      return MIRVOE_TIMEOUT;
    }
    if (h->verify_peer && verdict != X509_V_OK) {
      ERR_clear_error();
      trace_info(h, "Stopped: the server certificate failed verification: %s (expected %s)\n",
                 X509_verify_cert_error_string(verdict), url->host);
      return MIRVOE_PEER_VERIFY;
    }
    char error[160];
    if (is_unexpected_eof(ERR_peek_error()))
      snprintf(error, sizeof error, "the connection ended during the handshake");
    else
      syscall_or_tls_text(result, error, sizeof error);
    ERR_clear_error();
    trace_info(h, "Stopped: TLS handshake failed: %s\n", error);
    return MIRVOE_TLS;
  }

  const unsigned char *chosen = nullptr;
  unsigned chosen_len = 0;
  SSL_get0_alpn_selected(s->ssl, &chosen, &chosen_len);
  trace_info(h, "TLS connection: %s, cipher %s\n", SSL_get_version(s->ssl),
             SSL_get_cipher_name(s->ssl));
  if (chosen_len > 0) {
    char protocol[PEER_TEXT_SIZE];
    peer_text_field(protocol, sizeof protocol, "", chosen, chosen_len, "");
    trace_info(h, "ALPN: the server chose %s\n", protocol);
  } else {
    trace_info(h, "ALPN: the server chose no protocol; speaking http/1.1\n");
  }
  report_certificate(h, s->ssl);
  long verdict = SSL_get_verify_result(s->ssl);
  if (!h->verify_peer) {
    trace_info(h, "Server certificate not verified (the check would say: %s)\n",
               X509_verify_cert_error_string(verdict));
  } else if (verdict != X509_V_OK || !SSL_get0_peer_certificate(s->ssl)) {
    // The handshake cannot pass without this; it is checked all the same.
    trace_info(h, "Stopped: the server certificate failed verification: %s (expected %s)\n",
               X509_verify_cert_error_string(verdict), url->host);
    return MIRVOE_PEER_VERIFY;
  } else {
    char matched[PEER_TEXT_SIZE];
    peer_match_text(SSL_get0_peer_certificate(s->ssl), url->host, SSL_get0_peername(s->ssl),
                    matched, sizeof matched);
    trace_info(h, "Server certificate verified: trusted chain, matches %s\n", matched);
  }
  return MIRVOE_OK;
}

net_status tls_send_all(tls_session *s, const char *data, size_t size, const net_limits *limits,
                        size_t *sent, char *error, size_t error_size) {
  int fd = s->fd;
  net_status status = NET_OK;
  *sent = 0;
  ERR_clear_error();
  while (size > 0) {
    size_t written = 0;
    int rc = SSL_write_ex(s->ssl, data, size, &written);
    if (rc == 1) {
      *sent += written;
      data += written;
      size -= written;
      continue;
    }
    int result;
    net_status wait = wait_as_asked(s->ssl, fd, rc, limits, &result);
    if (wait == NET_OK)
      continue;
    if (wait != NET_FAILED) {
      net_expiry_text(wait, limits, "no progress sending", error, error_size);
      status = wait;
    } else {
      syscall_or_tls_text(result, error, error_size);
      s->failed = true;
      status = NET_FAILED;
    }
    break;
  }
  return status;
}

namespace {

// What a failed read means, with its text in error.
net_status read_failure(tls_session *s, int result, char *error, size_t error_size) {
  if (result == SSL_ERROR_ZERO_RETURN)
    return NET_CLOSED;
  s->failed = true;
  if (is_unexpected_eof(ERR_peek_error())) {
    snprintf(error, error_size, "the connection ended without a TLS close_notify");
    ERR_clear_error();
    return NET_CUT;
  }
  syscall_or_tls_text(result, error, error_size);
  return NET_FAILED;
}

} // namespace

net_status tls_recv(tls_session *s, char *buffer, size_t size, const net_limits *limits,
                    size_t *received, char *error, size_t error_size) {
  int fd = s->fd;
  *received = 0;
  if (s->held != NET_OK) {
    // The end that came after the last bytes delivered.
    snprintf(error, error_size, "%s", s->held_error);
    return s->held;
  }
  net_status status;
  ERR_clear_error();
  for (;;) {
    int rc = SSL_read_ex(s->ssl, buffer, size, received);
    if (rc == 1) {
      // A read gives one record at most; take what else is already here
      // so that a receive fills the buffer much as a plain one does. An end
      // found on the way is held for the next call.
      size_t more = 0;
      while (*received < size &&
             (rc = SSL_read_ex(s->ssl, buffer + *received, size - *received, &more)) == 1)
        *received += more;
      int result = rc == 1 ? SSL_ERROR_NONE : SSL_get_error(s->ssl, rc);
      if (rc != 1 && result != SSL_ERROR_WANT_READ && result != SSL_ERROR_WANT_WRITE)
        s->held = read_failure(s, result, s->held_error, sizeof s->held_error);
      ERR_clear_error();
      status = NET_OK;
      break;
    }
    int result;
    net_status wait = wait_as_asked(s->ssl, fd, rc, limits, &result);
    if (wait == NET_OK)
      continue;
    if (wait != NET_FAILED) {
      net_expiry_text(wait, limits, "nothing received", error, error_size);
      status = wait;
    } else {
      status = read_failure(s, result, error, error_size);
    }
    break;
  }
  return status;
}

void tls_end(tls_session *s) {
  if (s->ssl && !s->failed && SSL_is_init_finished(s->ssl)) {
    // Best effort: the response is complete, so the peer's answer is not awaited.
    SSL_shutdown(s->ssl);
  }
  if (s->ssl)
    SSL_free(s->ssl);
  SSL_CTX_free(s->ctx);
  BIO_meth_free(s->bio_method);
  ERR_clear_error();
  s->ssl = nullptr;
  s->ctx = nullptr;
  s->bio_method = nullptr;
}

} // namespace mirvo
