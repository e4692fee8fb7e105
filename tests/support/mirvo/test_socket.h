// The few socket calls the tests' loopback servers and clients make, one
// file per system. A socket is an int, -1 for none.
#pragma once

#include <string>

// Listens on an ephemeral port of the loopback address (::1 when ipv6)
// with the given backlog: the socket and its port, or false.
bool tsock_listen(bool ipv6, int backlog, int *fd, int *port);

// A stream socket of family to listen on, or -1.
int tsock_listening_socket(int family);

// Accepts one connection, or -1.
int tsock_accept(int listen_fd);

// Starts a connection to port on 127.0.0.1 without waiting for it: the
// socket, or -1.
int tsock_connect_started(int port);

// Whether a connection to port on 127.0.0.1 is accepted now (a blocking
// connect, closed at once).
bool tsock_accepts(int port);

// Whether fd becomes readable (or ready to accept) within ms.
bool tsock_readable(int fd, int ms);

// One receive: the bytes taken, 0 at an orderly close, negative on error.
long tsock_recv(int fd, char *buffer, size_t size);

// One send that raises no signal when the peer has gone: the bytes that
// went, or negative.
long tsock_send(int fd, const char *data, size_t size);

// Every blocking receive and send on fd gives up after ms.
void tsock_limit_waits(int fd, int ms);

// In the calling thread, a write to a peer that has gone raises no signal
// (OpenSSL's own socket writes included).
void tsock_no_pipe_signal_here();

// Where the system has SIGPIPE: a write to a peer that has gone raises it
// with its default action, as in a program that never set it, until
// tsock_pipe_signal_restore puts back the disposition before.
void tsock_pipe_signal_default();
void tsock_pipe_signal_restore();

// Shuts the sending side of fd.
void tsock_shutdown_send(int fd);

void tsock_close(int fd);

void tsock_sleep_ms(int ms);

// This process's client socket whose peer is port on 127.0.0.1, or -1.
int tsock_client_to(int port);

// Whether fd is a socket connected to port on an IPv4 address: what
// tsock_client_to asks of each descriptor it tries.
bool tsock_peer_is(int fd, int port);

enum tsock_error {
  TSOCK_SHUT_SEND, // a send on a socket whose sending side is shut
  TSOCK_REFUSED,   // a connection refused
};

// The system's words for the error, as the library must report them.
std::string tsock_error_text(tsock_error error);

// Whether these are Windows sockets: what depends on POSIX descriptors and
// signals has no meaning there.
bool tsock_windows();
