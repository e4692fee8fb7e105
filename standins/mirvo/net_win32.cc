// The network layer on winsock: the promises of net.h, with the system's
// own error texts. There are no signals to break into a wait and no
// SIGPIPE, and a socket is no C runtime descriptor, so none can land on a
// standard stream.
#include "net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace mirvo {

namespace {

// The system's text for a winsock or system error, on one line without
// its closing full stop, or "system error N" when the system has no text
// for it (wine has none for some winsock errors).
void error_text(int code, char *out, size_t out_size) {
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), out,
                           static_cast<DWORD>(out_size), nullptr);
  while (n > 0 && strchr("\r\n .", out[n - 1]))
    n--;
  if (n == 0) {
    snprintf(out, out_size, "system error %d", code);
    return;
  }
  out[n] = 0;
  for (DWORD i = 0; i < n; i++)
    if (out[i] == '\r' || out[i] == '\n')
      out[i] = ' ';
}

// Winsock is started once for the process and left running: the library
// may be called again at any time, and the system ends it with the process.
INIT_ONCE started = INIT_ONCE_STATIC_INIT;
int startup_error;

BOOL CALLBACK start_winsock(PINIT_ONCE, PVOID, PVOID *) {
  WSADATA data;
  startup_error = WSAStartup(MAKEWORD(2, 2), &data);
  return TRUE;
}

bool winsock_ready(char *error, size_t error_size) {
  InitOnceExecuteOnce(&started, start_winsock, nullptr, nullptr);
  if (startup_error != 0)
    error_text(startup_error, error, error_size);
  return startup_error == 0;
}

// Descriptors cross the interface as ints: a socket is a kernel handle,
// whose value fits in 32 bits on 32- and 64-bit Windows alike.
SOCKET as_socket(int fd) {
  return static_cast<SOCKET>(static_cast<unsigned>(fd));
}

// At most what one send or recv takes, whose length is an int.
int piece(size_t size) {
  return size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
}

} // namespace

int64_t net_now_ms() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return count.QuadPart / frequency.QuadPart * 1000 +
         count.QuadPart % frequency.QuadPart * 1000 / frequency.QuadPart;
}

addrinfo *net_resolve(const char *host, const char *port, char *error, size_t error_size) {
  if (!winsock_ready(error, error_size))
    return nullptr;
  addrinfo *list = nullptr;
  int rc = net_lookup(host, port, &list);
  if (rc != 0) {
    error_text(rc, error, error_size);
    return nullptr;
  }
  return list;
}

int net_wait(int fd, int events, int64_t deadline_ms) {
  // select rather than WSAPoll: it reports a failed connect (in the
  // exception set), which WSAPoll has not always done.
  SOCKET s = as_socket(fd);
  for (;;) {
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    if (events & NET_READABLE)
      FD_SET(s, &readable);
    if (events & NET_WRITABLE) {
      FD_SET(s, &writable);
      FD_SET(s, &failed);
    }
    int64_t left = deadline_ms - net_now_ms();
    if (left < 0)
      left = 0;
    if (left > 86400000)
      left = 86400000;
    timeval limit = {static_cast<long>(left / 1000), static_cast<long>(left % 1000 * 1000)};
    int rc = select(0, &readable, &writable, &failed, &limit);
    if (rc == SOCKET_ERROR)
      return -1;
    if (rc > 0)
      return 1;
    // The system's timer may end a wait a little early; only a deadline
    // passed by our clock is one.
    if (net_now_ms() >= deadline_ms)
      return 0;
  }
}

namespace {

// A connect that failed with the winsock error err: the socket closed,
// when there is one, and the system's text for err.
int connect_failed(SOCKET s, int err, net_status *status, char *error, size_t error_size) {
  if (s != INVALID_SOCKET)
    closesocket(s);
  *status = NET_FAILED;
  error_text(err, error, error_size);
  return -1;
}

} // namespace

int net_connect(const addrinfo *address, int64_t deadline_ms, net_status *status, char *error,
                size_t error_size) {
  // Not inherited: a program the host starts must not hold the connection.
  SOCKET s = WSASocketW(address->ai_family, address->ai_socktype, address->ai_protocol, nullptr, 0,
                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET)
    return connect_failed(s, WSAGetLastError(), status, error, error_size);
  int fd = static_cast<int>(s);
  u_long nonblocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonblocking) != 0)
    return connect_failed(s, WSAGetLastError(), status, error, error_size);
  if (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) != 0) {
    int err = WSAGetLastError();
    if (err != WSAEWOULDBLOCK)
      return connect_failed(s, err, status, error, error_size);
    int rc = net_wait(fd, NET_WRITABLE, deadline_ms);
    if (rc < 0)
      return connect_failed(s, WSAGetLastError(), status, error, error_size);
    if (rc == 0) {
      closesocket(s);
      *status = NET_TIMEOUT;
      snprintf(error, error_size, "timed out");
      return -1;
    }
    err = 0;
    int len = sizeof err;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &len) != 0)
      err = WSAGetLastError();
    if (err != 0)
      return connect_failed(s, err, status, error, error_size);
  }
  *status = NET_OK;
  return fd;
}

// A send or receive that failed goes on once fd is ready, when the
// socket was only full or empty.
net_status net_retry_after(int fd, int events, const net_limits *limits, const char *doing,
                           char *error, size_t error_size) {
  int err = WSAGetLastError();
  if (err != WSAEWOULDBLOCK) {
    error_text(err, error, error_size);
    return NET_FAILED;
  }
  return net_wait_to_retry(fd, events, limits, doing, error, error_size);
}

long net_recv_some(int fd, char *buffer, size_t size) {
  return recv(as_socket(fd), buffer, piece(size), 0);
}

long net_send_some(int fd, const char *data, size_t size) {
  int n = send(as_socket(fd), data, piece(size), 0);
  if (n == 0 && size > 0) {
    WSASetLastError(WSAECONNABORTED); // a send that takes nothing of a non-empty buffer
    return -1;
  }
  return n;
}

void net_last_error_text(char *out, size_t out_size, const char *when_none) {
  int err = WSAGetLastError();
  if (err != 0)
    error_text(err, out, out_size);
  else
    snprintf(out, out_size, "%s", when_none);
}

void net_close(int fd) {
  closesocket(as_socket(fd));
}

} // namespace mirvo
