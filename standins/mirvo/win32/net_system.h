// The socket headers of Windows, for the files of the network layer that
// every system compiles, and how its resolver answers.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

namespace mirvo {

// Whether a result of getaddrinfo's may mean only that AI_ADDRCONFIG left
// out the host's families (winsock has no EAI_ADDRFAMILY).
inline bool net_lookup_hidden(int rc) {
  return rc == EAI_NONAME;
}

} // namespace mirvo
