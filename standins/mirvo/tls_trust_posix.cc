// The system's trust on POSIX: OpenSSL's default file and directory, or
// those SSL_CERT_FILE and SSL_CERT_DIR name.
#include "tls_trust.h"

#include <openssl/ssl.h>

namespace mirvo {

bool tls_load_system_trust(ssl_ctx_st *ctx, char *, size_t) {
  return SSL_CTX_set_default_verify_paths(ctx) == 1;
}

} // namespace mirvo
