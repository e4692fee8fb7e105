// Whether OpenSSL reads a configuration file: on Linux the system's policy
// (/etc/ssl/openssl.cnf) applies; on Windows no file is read, for the folder
// compiled into the library is a path on the current drive, where anyone
// may make folders, and OPENSSL_CONF would let the environment pick one.
#pragma once

namespace mirvo {

// Settles, before the first TLS context, whether this process's OpenSSL
// reads a configuration file. A host that has already initialised OpenSSL
// keeps what it chose; on Windows a later request of the host to load one
// is then ignored. Safe to call any number of times, from any thread.
void tls_settle_config();

} // namespace mirvo
