// A one-connection TLS server on 127.0.0.1 in a thread, OpenSSL on the
// server side: records the decrypted request and answers from a script,
// or misbehaves in one of the ways a hostile or broken peer does.
#pragma once

#include <string>
#include <thread>
#include <vector>

struct tls_script {
  std::string cert, key;           // PEM files the server presents; cert may add its chain
  std::vector<std::string> pieces; // written in order inside TLS, with a short pause between
  bool close_notify = true;        // after the answer, send close_notify before closing
  bool hold_open = false;          // after the answer, wait for the client to close
  bool plain_http = false;         // answer the client's hello with plain HTTP
  bool stall_handshake = false;    // read the client's hello, answer nothing
  bool close_in_handshake = false; // read the client's hello, then close
  bool trickle_handshake = false;  // after the client's hello, a long record a byte at a time
  bool refuse_alpn = false;        // end the handshake with a fatal alert
  bool tls12_only = false;         // offer nothing newer than TLS 1.2
  std::string raw_after_request;   // written on the socket, outside TLS, after the request
};

struct tls_server {
  int listen_fd = -1;
  int port = 0;
  std::thread thread;
  std::string request; // decrypted, as far as the head
  bool handshake_done = false;
  std::string server_name;          // what the client sent as SNI
  std::string offered_alpn;         // the client's ALPN list as sent
  bool client_close_notify = false; // with hold_open: the client ended with close_notify
};

// Listens on 127.0.0.1, or ::1 when ipv6; false when that cannot be.
bool tls_server_start(tls_server *server, const tls_script &script, bool ipv6 = false);
void tls_server_join(tls_server *server);
