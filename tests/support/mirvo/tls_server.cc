#include "tls_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "loopback_server.h"
#include "test_socket.h"
#include "tls_config.h"

namespace {

// Every wait is bounded so that a faulty client cannot hang the test.
constexpr int wait_limit_ms = 10000;

int refuse_protocol(SSL *, const unsigned char **, unsigned char *, const unsigned char *, unsigned,
                    void *) {
  return SSL_TLSEXT_ERR_ALERT_FATAL;
}

int choose_http11(SSL *, const unsigned char **out, unsigned char *out_len, const unsigned char *in,
                  unsigned in_len, void *arg) {
  static_cast<tls_server *>(arg)->offered_alpn.assign(reinterpret_cast<const char *>(in), in_len);
  static const unsigned char ours[] = "\x08http/1.1";
  unsigned char *chosen = nullptr;
  if (SSL_select_next_proto(&chosen, out_len, ours, sizeof ours - 1, in, in_len) !=
      OPENSSL_NPN_NEGOTIATED)
    return SSL_TLSEXT_ERR_NOACK;
  *out = chosen;
  return SSL_TLSEXT_ERR_OK;
}

bool send_raw(int fd, const std::string &bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    long n = tsock_send(fd, bytes.data() + sent, bytes.size() - sent);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void serve_tls(tls_server *server, int fd, const tls_script &script) {
  SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, script.cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, script.key.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(ctx);
    return;
  }
  SSL_CTX_set_alpn_select_cb(ctx, script.refuse_alpn ? refuse_protocol : choose_http11, server);
  if (script.tls12_only)
    SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
  SSL *ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    server->handshake_done = true;
    const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    server->server_name = name ? name : "";
    char buf[4096];
    while (server->request.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0)
        break;
      server->request.append(buf, static_cast<size_t>(n));
    }
    if (!script.raw_after_request.empty()) {
      send_raw(fd, script.raw_after_request);
    } else {
      for (size_t i = 0; i < script.pieces.size(); i++) {
        if (i > 0)
          tsock_sleep_ms(20);
        if (SSL_write(ssl, script.pieces[i].data(), static_cast<int>(script.pieces[i].size())) <= 0)
          break;
      }
      if (script.hold_open) {
        int n = SSL_read(ssl, buf, sizeof buf);
        server->client_close_notify = n <= 0 && SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN;
      }
      if (script.close_notify)
        SSL_shutdown(ssl);
    }
  }
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  ERR_clear_error();
}

void serve(tls_server *server, tls_script script) {
  // A client that hangs up must not end the test process.
  tsock_no_pipe_signal_here();
  if (!tsock_readable(server->listen_fd, wait_limit_ms))
    return;
  int fd = tsock_accept(server->listen_fd);
  if (fd < 0)
    return;
  tsock_limit_waits(fd, wait_limit_ms);
  if (script.plain_http || script.stall_handshake || script.close_in_handshake ||
      script.trickle_handshake) {
    char buf[4096];
    if (tsock_readable(fd, wait_limit_ms) && tsock_recv(fd, buf, sizeof buf) > 0) {
      if (script.plain_http)
        send_raw(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
      // The head of a 16 KiB handshake record, then its body a byte every
      // 20 ms, for two seconds at most: never a pause the client could call
      // a stall, never a record it could finish.
      if (script.trickle_handshake) {
        send_raw(fd, std::string("\x16\x03\x03\x40\x00", 5));
        for (int i = 0; i < 100 && tsock_send(fd, "\x02", 1) == 1; ++i)
          tsock_sleep_ms(20);
      }
      // A stalled server holds on until the client gives up.
      if (script.stall_handshake)
        while (tsock_readable(fd, wait_limit_ms) && tsock_recv(fd, buf, sizeof buf) > 0) {
        }
    }
  } else {
    serve_tls(server, fd, script);
  }
  tsock_close(fd);
}

} // namespace

bool tls_server_start(tls_server *server, const tls_script &script, bool ipv6) {
  // The server answers as its script says, whatever configuration file a
  // test elsewhere in the same wine prefix has planted for OpenSSL to find:
  // it reads what the library under test reads on this system.
  mirvo::tls_settle_config();
  loopback_server plain;
  if (!server_listen(&plain, ipv6))
    return false;
  server->listen_fd = plain.listen_fd;
  server->port = plain.port;
  server->thread = std::thread(serve, server, script);
  return true;
}

void tls_server_join(tls_server *server) {
  if (server->thread.joinable())
    server->thread.join();
  if (server->listen_fd >= 0)
    tsock_close(server->listen_fd);
  server->listen_fd = -1;
}
