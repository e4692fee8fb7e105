/*
 * Plays a scripted TCP peer on the loopback address, for one client per server. server_listen
 * binds a port that the kernel picks, server_start runs serve on a thread with its own copy of the
 * script, and server_join waits for that thread and closes the listener. serve fills the
 * loopback_server record without a lock, so its fields are to be read after server_join. The
 * full_listener is a peer without a thread: its queue is taken up by connections that nobody
 * accepts.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every wait is bounded so that a faulty client cannot hang the test.
constexpr int wait_limit_ms = 10000;

// True also when the peer has closed or the socket has an error: the next call on fd then returns
// at once, though maybe with no bytes. A timeout and a failed poll are both false.
bool readable(int fd, int ms) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

void serve(loopback_server *server, server_script script) {
  if (!readable(server->listen_fd, wait_limit_ms))
    return;
  int fd = accept(server->listen_fd, nullptr, nullptr);
  if (fd < 0)
    return;
  if (script.close_at_once) {
    close(fd);
    return;
  }
  char buf[4096];
  // The head may come in several pieces, so the whole text so far is searched each time. A client
  // that closes or stays quiet ends the wait, and the script goes on with what has come.
  while (server->request.find("\r\n\r\n") == std::string::npos && readable(fd, wait_limit_ms)) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0)
      break;
    server->request.append(buf, static_cast<size_t>(n));
  }
  if (!script.stall && !script.close_unanswered) {
    for (size_t i = 0; i < script.pieces.size(); i++) {
      // The pause lies between pieces only: three pieces with pause_ms 10 take two pauses, 20 ms.
      if (i > 0)
        usleep(script.pause_ms * 1000);
      const std::string &piece = script.pieces[i];
      size_t sent = 0;
      while (sent < piece.size()) {
        // send may take only a part of the piece, so the rest is offered again. MSG_NOSIGNAL makes
        // a client that has gone an error here instead of a SIGPIPE for the whole test process.
        ssize_t n = send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
          break;
        sent += static_cast<size_t>(n);
      }
      if (sent < piece.size())
        break; // the client has gone
    }
  }
  if (script.hold_open || script.stall) {
    // Only an end or error of the connection sets client_closed_first; a client that is merely
    // quiet until the limit leaves it as it was.
    while (readable(fd, wait_limit_ms)) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        server->client_closed_first = true;
        break;
      }
      server->after_request.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
}

} // namespace

bool server_listen(loopback_server *server, bool ipv6) {
  int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Large enough for either family. The port stays zero, which lets the kernel choose a free one;
  // getsockname then tells which.
  sockaddr_storage ss;
  memset(&ss, 0, sizeof ss);
  socklen_t len;
  if (ipv6) {
    sockaddr_in6 *a = reinterpret_cast<sockaddr_in6 *>(&ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    sockaddr_in *a = reinterpret_cast<sockaddr_in *>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  if (bind(fd, reinterpret_cast<sockaddr *>(&ss), len) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&ss), &len) != 0) {
    close(fd);
    return false;
  }
  server->listen_fd = fd;
  server->port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port
                            : reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
  return true;
}

void server_start(loopback_server *server, const server_script &script) {
  server->thread = std::thread(serve, server, script);
}

// Also works for a server that listened but was never started, and a second call does nothing.
void server_join(loopback_server *server) {
  if (server->thread.joinable())
    server->thread.join();
  if (server->listen_fd >= 0)
    close(server->listen_fd);
  server->listen_fd = -1;
}

int unused_port() {
  loopback_server s;
  if (!server_listen(&s))
    return 1;
  int port = s.port;
  close(s.listen_fd);
  return port;
}

bool full_listener_open(full_listener *listener) {
  listener->fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener->fd < 0 || bind(listener->fd, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
      listen(listener->fd, 0) != 0 ||
      getsockname(listener->fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
    return false;
  listener->port = ntohs(a.sin_port);
  // Linux lets one connection wait even with a backlog of 0, so one filler is not left to chance.
  // The sockets are non-blocking: connect returns while the handshake is still under way, and its
  // result is not looked at.
  for (int i = 0; i < 3; i++) {
    listener->fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connect(listener->fillers.back(), reinterpret_cast<sockaddr *>(&a), len);
  }
  // The fillers' handshakes complete in the background.
  usleep(100 * 1000);
  return true;
}

void full_listener_close(full_listener *listener) {
  for (int fd : listener->fillers)
    close(fd);
  listener->fillers.clear();
  if (listener->fd >= 0)
    close(listener->fd);
  listener->fd = -1;
}

int client_socket_to(int port) {
  for (int fd = 3; fd < 1024; fd++) {
    sockaddr_storage a;
    socklen_t len = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0 && a.ss_family == AF_INET &&
        ntohs(reinterpret_cast<sockaddr_in *>(&a)->sin_port) == port)
      return fd;
  }
  return -1;
}
