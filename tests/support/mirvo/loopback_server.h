// A one-connection HTTP server on 127.0.0.1 (or ::1) in a thread: records
// the request and answers from a script.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct server_script {
  std::vector<std::string> pieces; // written in order, with a short pause between
  bool close_at_once = false;      // accept and close without reading
  bool close_unanswered = false;   // read the request, then close
  bool hold_open = false;          // after the answer, wait for the client to close
  bool stall = false;              // read the request, then answer nothing
  int pause_ms = 20;
};

// Script pieces of one byte each, for a peer that trickles text.
std::vector<std::string> bytewise(const std::string &text);

struct loopback_server {
  int listen_fd = -1;
  int port = 0;
  std::thread thread;
  std::string request;              // what the client sent before the answer
  std::string after_request;        // with hold_open or stall: what it sent after that
  bool client_closed_first = false; // with hold_open or stall: the client hung up
};

// Listens on an ephemeral port of the loopback address (v6 for ::1); false
// when that family is not available.
bool server_listen(loopback_server *server, bool ipv6 = false);
void server_start(loopback_server *server, const server_script &script);
void server_join(loopback_server *server);

// A loopback port where nothing listens (bound, then released).
int unused_port();

// A listener on 127.0.0.1 whose queue is full: it drops every further
// handshake, so a connect to port waits for an answer that never comes.
struct full_listener {
  int fd = -1;
  int port = 0;
  std::vector<int> fillers; // the connections that fill the queue
};
bool full_listener_open(full_listener *listener);
void full_listener_close(full_listener *listener);

// This process's client socket whose peer is port on 127.0.0.1, or -1: for
// a test that breaks the connection under the library.
int client_socket_to(int port);
