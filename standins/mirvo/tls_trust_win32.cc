// The system's trust on Windows: the certificates of the system stores
// ROOT (trusted roots) and CA (intermediate authorities), as the user's
// view of them holds them; or, when SSL_CERT_FILE or SSL_CERT_DIR is set,
// the file and the folder of hashed names they name, and nothing else. Roots that Windows would
// fetch on demand are not in the stores until something has fetched them.
#include "tls_trust.h"

// clang-format off
// wincrypt.h first: OpenSSL's headers then take back the names it gives
// to its own types.
#include <windows.h>
#include <wincrypt.h>
// clang-format on
#include <cstdio>
#include <cstdlib>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace mirvo {

namespace {

// Adds the certificates of the named system store to store; one that
// OpenSSL cannot read, or already holds, is passed over, and so is a
// self-signed one when roots are not wanted: a certificate in the store is
// a trust anchor to OpenSSL when it is self-signed. False when the store
// cannot be opened.
bool add_system_store(X509_STORE *store, const wchar_t *name, bool roots) {
  HCERTSTORE system = CertOpenSystemStoreW(0, name);
  if (!system)
    return false;
  const CERT_CONTEXT *c = nullptr;
  while ((c = CertEnumCertificatesInStore(system, c)) != nullptr) {
    const unsigned char *der = c->pbCertEncoded;
    X509 *x = d2i_X509(nullptr, &der, static_cast<long>(c->cbCertEncoded));
    if (x && (roots || !(X509_get_extension_flags(x) & EXFLAG_SS)))
      X509_STORE_add_cert(store, x);
    X509_free(x);
  }
  CertCloseStore(system, 0);
  ERR_clear_error();
  return true;
}

} // namespace

bool tls_load_system_trust(ssl_ctx_st *ctx, char *error, size_t error_size) {
  // As OpenSSL's default paths do elsewhere: what cannot be read adds
  // nothing, and verification then fails.
  const char *file = getenv("SSL_CERT_FILE"), *dir = getenv("SSL_CERT_DIR");
  if (file && !*file)
    file = nullptr;
  if (dir && !*dir)
    dir = nullptr;
  if (file || dir) {
    if (file)
      SSL_CTX_load_verify_locations(ctx, file, nullptr);
    if (dir)
      SSL_CTX_load_verify_locations(ctx, nullptr, dir);
    ERR_clear_error();
    return true;
  }
  X509_STORE *store = SSL_CTX_get_cert_store(ctx);
  if (!add_system_store(store, L"ROOT", true)) {
    snprintf(error, error_size, "the system store ROOT cannot be opened");
    return false;
  }
  // Intermediate authorities only complete chains; without them the roots
  // still serve.
  add_system_store(store, L"CA", false);
  return true;
}

} // namespace mirvo
