// The socket headers of Windows, for the files of the network layer that
// every system compiles, and how its resolver answers.
#pragma once

// Without the rest of windows.h: its wincrypt.h names would stand for
// OpenSSL's types (X509_NAME and others) in the TLS files.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

namespace mirvo {

// Whether a result of getaddrinfo's may mean only that AI_ADDRCONFIG left
// out the host's families (winsock has no EAI_ADDRFAMILY).
inline bool net_lookup_hidden(int rc) {
  return rc == EAI_NONAME;
}

} // namespace mirvo
