// Where a client's trust comes from when no CA file is given: the system's
// own certificate authorities, read as each system keeps them.
#pragma once

#include <cstddef>

struct ssl_ctx_st;

namespace mirvo {

// Puts into ctx's certificate store the authorities this system trusts
// (honouring SSL_CERT_FILE and SSL_CERT_DIR, which name a CA file and a
// folder of them), and what the system distrusts: the store may carry a
// verify callback of its own that refuses such a chain with
// X509_V_ERR_CERT_REJECTED, so the caller sets its verify mode with no
// callback (a callback of the SSL_CTX would replace the store's), and the
// store frees what it holds with ctx. True on success; false with the
// reason in error, or error left as it was when the reason is OpenSSL's
// queued error, ctx then usable but trusting nothing new.
bool tls_load_system_trust(ssl_ctx_st *ctx, char *error, size_t error_size);

} // namespace mirvo
