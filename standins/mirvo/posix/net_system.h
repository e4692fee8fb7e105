// The socket headers of a POSIX system, for the files of the network layer
// that every system compiles, and how its resolver answers.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace mirvo {

// Whether a result of getaddrinfo's may mean only that AI_ADDRCONFIG left
// out the host's families.
inline bool net_lookup_hidden(int rc) {
  return rc == EAI_NONAME || rc == EAI_ADDRFAMILY;
}

} // namespace mirvo
