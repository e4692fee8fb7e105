/*
 * Implements the test sockets over Winsock, carrying each SOCKET as an int. The functions that
 * create a socket first go through winsock_ready, which starts Winsock once for the process; those
 * that take a socket rely on that having happened. as_int and as_socket convert on the way out and
 * in, and error codes become words through system_text.
 */
#include "test_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <windows.h>

namespace {

// Started once, before the first socket; the process's end stops it.
INIT_ONCE started = INIT_ONCE_STATIC_INIT;

// Returning FALSE makes InitOnceExecuteOnce fail and leaves started uninitialised, so a later call
// tries again.
BOOL CALLBACK start_winsock(PINIT_ONCE, PVOID, PVOID *) {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

bool winsock_ready() {
  return InitOnceExecuteOnce(&started, start_winsock, nullptr, nullptr) != 0;
}

// A socket handle's value fits in 32 bits on both word sizes.
SOCKET as_socket(int fd) {
  // Going through unsigned keeps a value above 0x7fffffff from being sign-extended into a 64-bit
  // SOCKET.
  return static_cast<SOCKET>(static_cast<unsigned>(fd));
}

// INVALID_SOCKET is mapped explicitly so that callers can test for a negative value.
int as_int(SOCKET s) {
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

// As the library words it: the system's text, or the error's number.
std::string system_text(int code) {
  char text[256];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           text, sizeof text, nullptr);
  // n is 0 when the system has no text, which leaves s empty and leads to "system error" with the
  // number below.
  std::string s(text, n);
  // "Refused.\r\n" loses its line end and full stop and becomes "Refused".
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  for (char &c : s)
    if (c == '\r' || c == '\n')
      c = ' ';
  return s.empty() ? "system error " + std::to_string(code) : s;
}

sockaddr_in loopback_v4(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

} // namespace

int tsock_listening_socket(int family) {
  return winsock_ready() ? as_int(socket(family, SOCK_STREAM, 0)) : -1;
}

int tsock_accept(int listen_fd) {
  return as_int(accept(as_socket(listen_fd), nullptr, nullptr));
}

int tsock_connect_started(int port) {
  if (!winsock_ready())
    return -1;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET)
    return -1;
  // Set before connect, which then returns at once; its result is not yet the outcome of the
  // connection.
  u_long nonblocking = 1;
  ioctlsocket(s, FIONBIO, &nonblocking);
  sockaddr_in a = loopback_v4(port);
  connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
  return as_int(s);
}

bool tsock_accepts(int port) {
  if (!winsock_ready())
    return false;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET)
    return false;
  sockaddr_in a = loopback_v4(port);
  bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  closesocket(s);
  return ok;
}

bool tsock_readable(int fd, int ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(as_socket(fd), &readable);
  timeval limit = {ms / 1000, ms % 1000 * 1000};
  // Winsock ignores the first argument of select, which on POSIX is the highest descriptor plus
  // one.
  return select(0, &readable, nullptr, nullptr, &limit) > 0;
}

long tsock_recv(int fd, char *buffer, size_t size) {
  return recv(as_socket(fd), buffer, static_cast<int>(size), 0);
}

long tsock_send(int fd, const char *data, size_t size) {
  return send(as_socket(fd), data, static_cast<int>(size), 0);
}

void tsock_limit_waits(int fd, int ms) {
  // Winsock takes these limits as a DWORD of milliseconds, not as a timeval; 0 means no limit.
  DWORD limit = static_cast<DWORD>(ms);
  setsockopt(as_socket(fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit),
             sizeof limit);
  setsockopt(as_socket(fd), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&limit),
             sizeof limit);
}

// Windows sockets raise no signals.
void tsock_no_pipe_signal_here() {}
void tsock_pipe_signal_default() {}
void tsock_pipe_signal_restore() {}

void tsock_shutdown_send(int fd) {
  shutdown(as_socket(fd), SD_SEND);
}

void tsock_close(int fd) {
  closesocket(as_socket(fd));
}

void tsock_sleep_ms(int ms) {
  Sleep(static_cast<DWORD>(ms));
}

int tsock_client_to(int port) {
  // Handles are multiples of four; a handle that is no socket fails.
  for (int fd = 4; fd < 1 << 16; fd += 4)
    if (tsock_peer_is(fd, port))
      return fd;
  return -1;
}

std::string tsock_error_text(tsock_error error) {
  // A send after shutdown gives WSAESHUTDOWN here, where POSIX gives EPIPE.
  return system_text(error == TSOCK_SHUT_SEND ? WSAESHUTDOWN : WSAECONNREFUSED);
}

bool tsock_windows() {
  return true;
}
