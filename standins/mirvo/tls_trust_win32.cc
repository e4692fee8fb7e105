// The system's trust on Windows: the certificates of the system stores
// ROOT (trusted roots) and CA (intermediate authorities), as the user's
// view of them holds them, less those of the store Disallowed (what the
// user or the system has explicitly distrusted), and a chain holding a
// certificate of Disallowed refused; or, when SSL_CERT_FILE or SSL_CERT_DIR
// is set, the file and the folder of hashed names they name, and nothing
// else. Roots that Windows would fetch on demand are not in the stores
// until something has fetched them.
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

using cert_list = STACK_OF(X509);

// Every certificate OpenSSL can read of the named system store, into
// certs; one it cannot read is passed over. False when the store cannot be
// opened or memory runs out.
bool read_system_store(const wchar_t *name, cert_list *certs) {
  HCERTSTORE system = CertOpenSystemStoreW(0, name);
  if (!system)
    return false;
  bool ok = true;
  const CERT_CONTEXT *c = nullptr;
  while (ok && (c = CertEnumCertificatesInStore(system, c)) != nullptr) {
    const unsigned char *der = c->pbCertEncoded;
    X509 *x = d2i_X509(nullptr, &der, static_cast<long>(c->cbCertEncoded));
    if (x && sk_X509_push(certs, x) <= 0) {
      X509_free(x);
      ok = false;
    }
  }
  if (c)
    CertFreeCertificateContext(c);
  CertCloseStore(system, 0);
  ERR_clear_error();
  return ok;
}

// Whether cert is one of distrusted. X509_cmp matches the SHA-1 digest of
// the whole encoding (the thumbprint Windows files a certificate under)
// and then the whole encoding of what is signed: no digest collision can
// make a certificate of other names, key or extensions match.
bool is_distrusted(const cert_list *distrusted, const X509 *cert) {
  for (int i = 0; i < sk_X509_num(distrusted); i++) {
    if (X509_cmp(sk_X509_value(distrusted, i), cert) == 0)
      return true;
  }
  return false;
}

// Whether a distrusted certificate issued cert: its issuer was left out of
// the trust, so the chain stops below it.
bool issued_by_distrusted(const cert_list *distrusted, X509 *cert) {
  for (int i = 0; i < sk_X509_num(distrusted); i++) {
    X509 *d = sk_X509_value(distrusted, i);
    if (X509_check_issued(d, cert) == X509_V_OK && X509_verify(cert, X509_get0_pubkey(d)) == 1)
      return true;
  }
  ERR_clear_error();
  return false;
}

// Frees a store's distrusted certificates with the store.
void free_distrusted(void *, void *ptr, CRYPTO_EX_DATA *, int, long, void *) {
  sk_X509_pop_free(static_cast<cert_list *>(ptr), X509_free);
}

// The slot of an X509_STORE that holds its distrusted certificates; taken
// once for the process.
int distrusted_index() {
  static const int index =
      X509_STORE_get_ex_new_index(0, nullptr, nullptr, nullptr, free_distrusted);
  return index;
}

// Called by OpenSSL for each certificate of the chain it builds and at
// each fault it finds: a certificate in Disallowed, or a chain that stops
// under one, is rejected, whatever else is wrong with it. The verdict
// stands even when verification is turned off, as any other does.
int refuse_distrusted(int ok, X509_STORE_CTX *ctx) {
  const cert_list *distrusted = static_cast<const cert_list *>(
      X509_STORE_get_ex_data(X509_STORE_CTX_get0_store(ctx), distrusted_index()));
  X509 *cert = X509_STORE_CTX_get_current_cert(ctx);
  if (!distrusted || !cert)
    return ok;
  int error = X509_STORE_CTX_get_error(ctx);
  bool stopped = !ok && (error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
                         error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
                         error == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE);
  if (is_distrusted(distrusted, cert) || (stopped && issued_by_distrusted(distrusted, cert))) {
    X509_STORE_CTX_set_error(ctx, X509_V_ERR_CERT_REJECTED);
    return 0;
  }
  return ok;
}

// Adds certs to store, except the distrusted ones, and when roots are not
// wanted the self-signed ones: a certificate in the store is a trust
// anchor to OpenSSL when it is self-signed. One the store already holds is
// passed over.
void add_trusted(X509_STORE *store, cert_list *certs, const cert_list *distrusted, bool roots) {
  for (int i = 0; i < sk_X509_num(certs); i++) {
    X509 *x = sk_X509_value(certs, i);
    if ((roots || !(X509_get_extension_flags(x) & EXFLAG_SS)) && !is_distrusted(distrusted, x))
      X509_STORE_add_cert(store, x);
  }
  ERR_clear_error();
}

// The system store of that name added to store; false when it cannot be
// read.
bool add_system_store(X509_STORE *store, const wchar_t *name, const cert_list *distrusted,
                      bool roots) {
  cert_list *certs = sk_X509_new_null();
  bool ok = certs && read_system_store(name, certs);
  if (ok)
    add_trusted(store, certs, distrusted, roots);
  sk_X509_pop_free(certs, X509_free);
  return ok;
}

// Reads the store Disallowed and gives it to store, which frees it; when
// it holds any certificate, the store's verification refuses it.
bool take_distrusted(X509_STORE *store, const cert_list **distrusted) {
  cert_list *certs = sk_X509_new_null();
  int index = distrusted_index();
  if (!certs || index < 0 || !read_system_store(L"Disallowed", certs) ||
      X509_STORE_set_ex_data(store, index, certs) != 1) {
    sk_X509_pop_free(certs, X509_free);
    return false;
  }
  if (sk_X509_num(certs) > 0)
    X509_STORE_set_verify_cb(store, refuse_distrusted);
  *distrusted = certs;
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
  // Without the distrust no trust: a certificate Windows refuses must not
  // pass here.
  const cert_list *distrusted = nullptr;
  if (!take_distrusted(store, &distrusted)) {
    snprintf(error, error_size, "the system store Disallowed cannot be read");
    return false;
  }
  if (!add_system_store(store, L"ROOT", distrusted, true)) {
    snprintf(error, error_size, "the system store ROOT cannot be opened");
    return false;
  }
  // Intermediate authorities only complete chains; without them the roots
  // still serve.
  add_system_store(store, L"CA", distrusted, false);
  return true;
}

} // namespace mirvo
