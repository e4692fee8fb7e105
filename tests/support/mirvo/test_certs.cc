#include "test_certs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "run_program.h"
#include "tls_config.h"

namespace {

constexpr long day = 86400;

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
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// The alternative names of hostile_names: bytes no host name holds, a
// comma that would pass for a second name, then enough names that a line
// cannot show them all; the good names come last.
GENERAL_NAMES *hostile_alt_names() {
  GENERAL_NAMES *names = sk_GENERAL_NAME_new_null();
  auto add = [names](int type, const std::string &bytes) {
    ASN1_STRING *value = type == GEN_IPADD ? ASN1_OCTET_STRING_new() : ASN1_IA5STRING_new();
    GENERAL_NAME *g = GENERAL_NAME_new();
    if (value && g && ASN1_STRING_set(value, bytes.data(), static_cast<int>(bytes.size())) == 1) {
      GENERAL_NAME_set0_value(g, type, value);
      if (sk_GENERAL_NAME_push(names, g) > 0)
        return;
    } else {
      ASN1_STRING_free(value);
    }
    GENERAL_NAME_free(g);
  };
  add(GEN_DNS, std::string("a\0b", 3));
  add(GEN_DNS, "x\x01y, DNS:fake");
  for (int i = 3; i <= hostile_name_count - 2; i++) {
    char name[32];
    snprintf(name, sizeof name, "n%d.invalid", i);
    add(GEN_DNS, name);
  }
  add(GEN_DNS, "localhost");
  add(GEN_IPADD, std::string("\x7f\0\0\x01", 4));
  return names;
}

// A certificate for cn valid from now+from to now+until seconds; signed by
// issuer, or by itself when issuer is null. names is the alternative names
// of a server certificate, null for an authority; "hostile" stands for
// hostile_alt_names().
bool make(issued *out, const char *cn, const char *names, const issued *issuer, long from,
          long until) {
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
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn),
                             -1, -1, 0);
  X509 *signer = issuer ? issuer->cert : x;
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  X509_set_pubkey(x, out->key);
  bool ok;
  if (names && strcmp(names, "hostile") == 0) {
    GENERAL_NAMES *alt = hostile_alt_names();
    ok = add_ext(x, signer, NID_basic_constraints, "CA:FALSE") &&
         X509_add1_ext_i2d(x, NID_subject_alt_name, alt, 0, X509V3_ADD_DEFAULT) == 1 &&
         add_ext(x, signer, NID_ext_key_usage, "serverAuth");
    GENERAL_NAMES_free(alt);
  } else if (names) {
    ok = add_ext(x, signer, NID_basic_constraints, "CA:FALSE") &&
         add_ext(x, signer, NID_subject_alt_name, names) &&
         add_ext(x, signer, NID_ext_key_usage, "serverAuth");
  } else
    ok = add_ext(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         add_ext(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         add_ext(x, signer, NID_subject_key_identifier, "hash");
  return ok && X509_sign(x, issuer ? issuer->key : out->key, EVP_sha256()) > 0;
}

// i's certificate, then that of next if given (the chain a server sends),
// and i's key when key_path is not empty.
bool write_pem(const issued &i, const std::string &cert_path, const std::string &key_path,
               const issued *next = nullptr) {
  FILE *c = fopen(cert_path.c_str(), "w");
  bool ok = c && PEM_write_X509(c, i.cert) == 1 && (!next || PEM_write_X509(c, next->cert) == 1);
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
                 const issued *issuer, long from, long until, const char *cn = "kit test server") {
  issued i;
  out->cert = pki->dir + "/" + label + ".pem";
  out->key = pki->dir + "/" + label + ".key";
  bool ok = make(&i, cn, names, issuer, from, until) && write_pem(i, out->cert, out->key);
  free_issued(&i);
  return ok;
}

// The server certificate pki->chained from an intermediate authority of
// ca, its file holding the intermediate after it.
bool chained_cert(test_pki *pki, const char *names, const issued *ca) {
  issued intermediate, leaf;
  pki->intermediate = pki->dir + "/intermediate.pem";
  pki->chained = {pki->dir + "/chained.pem", pki->dir + "/chained.key"};
  bool ok = make(&intermediate, "kit test intermediate", nullptr, ca, -day, 30 * day) &&
            make(&leaf, "kit test server", names, &intermediate, -day, 30 * day) &&
            write_pem(intermediate, pki->intermediate, "") &&
            write_pem(leaf, pki->chained.cert, pki->chained.key, &intermediate);
  free_issued(&intermediate);
  free_issued(&leaf);
  return ok;
}

} // namespace

bool make_test_pki(test_pki *pki) {
  // Often a test's first call of OpenSSL, which settles for the process
  // whether a configuration file is read: as the library settles it.
  mirvo::tls_settle_config();
  pki->dir = kit_test::make_temp_dir();
  const char *good = "DNS:localhost,IP:127.0.0.1,IP:::1";
  issued ca, other;
  bool ok = make(&ca, "kit test authority", nullptr, nullptr, -day, 30 * day) &&
            make(&other, "kit untrusted authority", nullptr, nullptr, -day, 30 * day);
  pki->ca = pki->dir + "/ca.pem";
  pki->ca_dir = pki->dir + "/cadir";
  char hashed[32];
  snprintf(hashed, sizeof hashed, "/%08lx.0", ok ? X509_subject_name_hash(ca.cert) : 0ul);
  ok = ok && write_pem(ca, pki->ca, "") && std::filesystem::create_directory(pki->ca_dir) &&
       write_pem(ca, pki->ca_dir + hashed, "") &&
       server_cert(pki, &pki->good, "good", good, &ca, -day, 30 * day) &&
       chained_cert(pki, good, &ca) &&
       server_cert(pki, &pki->wrong_name, "wrong_name", "DNS:other.invalid", &ca, -day, 30 * day) &&
       server_cert(pki, &pki->expired, "expired", good, &ca, -30 * day, -day) &&
       server_cert(pki, &pki->not_yet_valid, "not_yet_valid", good, &ca, day, 30 * day) &&
       server_cert(pki, &pki->self_signed, "self_signed", good, nullptr, -day, 30 * day) &&
       server_cert(pki, &pki->untrusted, "untrusted", good, &other, -day, 30 * day) &&
       server_cert(pki, &pki->hostile_names, "hostile_names", "hostile", &ca, -day, 30 * day,
                   "kit\ttest\x7f caf\xc3\xa9, O=fake");
  free_issued(&ca);
  free_issued(&other);
  return ok;
}

void remove_test_pki(test_pki *pki) {
  if (!pki->dir.empty())
    kit_test::remove_tree(pki->dir);
  pki->dir.clear();
}
