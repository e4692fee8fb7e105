// What the tests' sockets do alike on every system: a listener on the
// loopback address, and the question asked of a client socket.
#include "test_socket.h"

#include <cstring>

#include "net_system.h"

bool tsock_listen(bool ipv6, int backlog, int *fd, int *port) {
  int s = tsock_listening_socket(ipv6 ? AF_INET6 : AF_INET);
  if (s < 0)
    return false;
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
  // A socket is an int here; the system's calls take it as their own type.
  if (bind(s, reinterpret_cast<sockaddr *>(&ss), len) != 0 || listen(s, backlog) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr *>(&ss), &len) != 0) {
    tsock_close(s);
    return false;
  }
  *fd = s;
  *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port
                     : reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
  return true;
}

bool tsock_peer_is(int fd, int port) {
  sockaddr_storage a;
  socklen_t len = sizeof a;
  return getpeername(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0 && a.ss_family == AF_INET &&
         ntohs(reinterpret_cast<sockaddr_in *>(&a)->sin_port) == port;
}
