// The system's trust on POSIX: OpenSSL's default file and directory, or
// those SSL_CERT_FILE and SSL_CERT_DIR name.
#include "tls_trust.h"

#include <cstdio>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace mirvo {

bool tls_load_system_trust(ssl_ctx_st *ctx, char *error, size_t error_size) {
  if (SSL_CTX_set_default_verify_paths(ctx) == 1)
    return true;
  unsigned long e = ERR_get_error();
  const char *reason = e ? ERR_reason_error_string(e) : nullptr;
  snprintf(error, error_size, "%s", reason ? reason : "unknown reason");
  ERR_clear_error();
  return false;
}

} // namespace mirvo
