/*
 * Builds a throwaway set of certificates with OpenSSL for TLS tests, as PEM files in a temporary
 * folder. Two authorities are made in memory first, then server certificates signed by one of them
 * or by themselves, one good and the others each with a single defect. Keys and certificates are
 * freed before the call returns, so callers work from the file paths left in test_pki. The folder
 * stays until remove_test_pki is called.
 */
#include "test_certs.h"

#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include "run_program.h"

namespace {

constexpr long day = 86400;

// Owns both pointers; free_issued must run once even after make fails halfway, as OpenSSL's free
// functions accept null.
struct issued {
  EVP_PKEY *key = nullptr;
  X509 *cert = nullptr;
};

void free_issued(issued *i) {
  X509_free(i->cert);
  EVP_PKEY_free(i->key);
}

bool add_ext(X509 *cert, X509 *issuer, int nid, const char *value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext)
    return false;
  // X509_add_ext stores a copy, so ext is still ours to free; -1 appends it.
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for cn valid from now+from to now+until seconds; signed by
// issuer, or by itself when issuer is null. names is the alternative names
// of a server certificate, null for an authority.
bool make(issued *out, const char *cn, const char *names, const issued *issuer, long from,
          long until) {
  // Rises across calls, so no two certificates of one run share a serial number.
  static long serial = 1;
  out->key = EVP_EC_gen("P-256");
  out->cert = X509_new();
  if (!out->key || !out->cert)
    return false;
  X509 *x = out->cert;
  X509_set_version(x, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
  X509_gmtime_adj(X509_getm_notBefore(x), from);
  X509_gmtime_adj(X509_getm_notAfter(x), until);
  X509_NAME *name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char *>("kit tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn),
                             -1, -1, 0);
  X509 *signer = issuer ? issuer->cert : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  // The key must be set before the extensions: the "hash" key identifier is computed from it.
  X509_set_pubkey(x, out->key);
  bool ok;
  if (names)
    ok = add_ext(x, signer, NID_basic_constraints, "CA:FALSE") &&
         add_ext(x, signer, NID_subject_alt_name, names) &&
         add_ext(x, signer, NID_ext_key_usage, "serverAuth");
  else
    ok = add_ext(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         add_ext(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         add_ext(x, signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers every field above; X509_sign returns the
  // signature's length, or 0 on failure.
  return ok && X509_sign(x, issuer ? issuer->key : out->key, EVP_sha256()) > 0;
}

bool write_pem(const issued &i, const std::string &cert_path, const std::string &key_path) {
  FILE *c = fopen(cert_path.c_str(), "w");
  bool ok = c && PEM_write_X509(c, i.cert) == 1;
  // fclose stands first so that the file is closed even when writing failed, and a failed flush
  // counts too.
  if (c)
    ok = fclose(c) == 0 && ok;
  if (key_path.empty())
    return ok;
  FILE *k = fopen(key_path.c_str(), "w");
  ok = k && ok && PEM_write_PrivateKey(k, i.key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (k)
    ok = fclose(k) == 0 && ok;
  return ok;
}

bool server_cert(const test_pki *pki, cert_pair *out, const char *label, const char *names,
                 const issued *issuer, long from, long until) {
  issued i;
  // The paths are filled in before anything can fail, so they may name files that don't exist when
  // this returns false.
  out->cert = pki->dir + "/" + label + ".pem";
  out->key = pki->dir + "/" + label + ".key";
  bool ok =
      make(&i, "kit test server", names, issuer, from, until) && write_pem(i, out->cert, out->key);
  free_issued(&i);
  return ok;
}

} // namespace

bool make_test_pki(test_pki *pki) {
  pki->dir = kit_test::make_temp_dir();
  const char *good = "DNS:localhost,IP:127.0.0.1,IP:::1";
  issued ca, other;
  bool ok = make(&ca, "kit test authority", nullptr, nullptr, -day, 30 * day) &&
            make(&other, "kit untrusted authority", nullptr, nullptr, -day, 30 * day);
  pki->ca = pki->dir + "/ca.pem";
  pki->ca_dir = pki->dir + "/cadir";
  char hashed[32];
  // OpenSSL looks up a CA folder by subject hash: a hash of 0x1a2b gives "/00001a2b.0". Without
  // ok, ca.cert may be null and is not hashed.
  snprintf(hashed, sizeof hashed, "/%08lx.0", ok ? X509_subject_name_hash(ca.cert) : 0ul);
  ok = ok && write_pem(ca, pki->ca, "") && mkdir(pki->ca_dir.c_str(), 0700) == 0 &&
       write_pem(ca, pki->ca_dir + hashed, "") &&
       server_cert(pki, &pki->good, "good", good, &ca, -day, 30 * day) &&
       server_cert(pki, &pki->wrong_name, "wrong_name", "DNS:other.invalid", &ca, -day, 30 * day) &&
       server_cert(pki, &pki->expired, "expired", good, &ca, -30 * day, -day) &&
       server_cert(pki, &pki->not_yet_valid, "not_yet_valid", good, &ca, day, 30 * day) &&
       server_cert(pki, &pki->self_signed, "self_signed", good, nullptr, -day, 30 * day) &&
       server_cert(pki, &pki->untrusted, "untrusted", good, &other, -day, 30 * day);
  free_issued(&ca);
  free_issued(&other);
  return ok;
}

void remove_test_pki(test_pki *pki) {
  if (!pki->dir.empty())
    kit_test::remove_tree(pki->dir);
  // Clearing the path makes a second call do nothing.
  pki->dir.clear();
}
