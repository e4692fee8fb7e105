/*
 * Plays a scripted peer for one client connection on a background thread. The caller listens
 * first, which fixes the port, then starts the thread, runs its client and joins. The thread
 * writes its records into the caller's loopback_server without a lock, so they should be read only
 * after server_join, and the struct must outlive the thread.
 */
#include "loopback_server.h"

#include "test_socket.h"

namespace {

// Every wait is bounded so that a faulty client cannot hang the test.
constexpr int wait_limit_ms = 10000;

void serve(loopback_server *server, server_script script) {
  if (!tsock_readable(server->listen_fd, wait_limit_ms))
    return;
  int fd = tsock_accept(server->listen_fd);
  if (fd < 0)
    return;
  if (script.close_at_once) {
    tsock_close(fd);
    return;
  }
  char buf[4096];
  // Searching the whole text each time finds an empty line split between two reads. A timeout or a
  // close also ends the loop, and the script still goes on to its answer.
  while (server->request.find("\r\n\r\n") == std::string::npos &&
         tsock_readable(fd, wait_limit_ms)) {
    long n = tsock_recv(fd, buf, sizeof buf);
    if (n <= 0)
      break;
    server->request.append(buf, static_cast<size_t>(n));
  }
  if (!script.stall && !script.close_unanswered) {
    for (size_t i = 0; i < script.pieces.size(); i++) {
      if (i > 0)
        tsock_sleep_ms(script.pause_ms);
      const std::string &piece = script.pieces[i];
      size_t sent = 0;
      // A send may take only part of a piece, so the rest is offered again.
      while (sent < piece.size()) {
        long n = tsock_send(fd, piece.data() + sent, piece.size() - sent);
        if (n <= 0)
          break;
        sent += static_cast<size_t>(n);
      }
      if (sent < piece.size())
        break; // the client has gone
    }
  }
  if (script.hold_open || script.stall) {
    // Each read starts a new wait; if one runs out, client_closed_first stays false.
    while (tsock_readable(fd, wait_limit_ms)) {
      long n = tsock_recv(fd, buf, sizeof buf);
      if (n <= 0) {
        server->client_closed_first = true;
        break;
      }
      server->after_request.append(buf, static_cast<size_t>(n));
    }
  }
  tsock_close(fd);
}

} // namespace

std::vector<std::string> bytewise(const std::string &text) {
  std::vector<std::string> pieces;
  for (char c : text)
    pieces.emplace_back(1, c);
  return pieces;
}

bool server_listen(loopback_server *server, bool ipv6) {
  return tsock_listen(ipv6, 4, &server->listen_fd, &server->port);
}

void server_start(loopback_server *server, const server_script &script) {
  server->thread = std::thread(serve, server, script);
}

void server_join(loopback_server *server) {
  // The thread uses listen_fd, so it is joined before the close. Resetting the descriptor to -1
  // lets a second call do nothing.
  if (server->thread.joinable())
    server->thread.join();
  if (server->listen_fd >= 0)
    tsock_close(server->listen_fd);
  server->listen_fd = -1;
}

int unused_port() {
  loopback_server s;
  if (!server_listen(&s))
    return 1;
  int port = s.port;
  tsock_close(s.listen_fd);
  return port;
}

bool full_listener_open(full_listener *listener) {
  if (!tsock_listen(false, 0, &listener->fd, &listener->port))
    return false;
  for (int i = 0; i < 3; i++)
    listener->fillers.push_back(tsock_connect_started(listener->port));
  // The fillers' handshakes complete in the background.
  tsock_sleep_ms(100);
  return true;
}

void full_listener_close(full_listener *listener) {
  for (int fd : listener->fillers)
    tsock_close(fd);
  listener->fillers.clear();
  if (listener->fd >= 0)
    tsock_close(listener->fd);
  listener->fd = -1;
}

int client_socket_to(int port) {
  return tsock_client_to(port);
}
