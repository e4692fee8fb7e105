// The program trusting what the Windows system stores hold: an authority
// added to the user's ROOT store is trusted without SSL_CERT_FILE, one in
// the CA store (intermediate authorities) is not, and a certificate in the
// Disallowed store is refused wherever it stands in the chain. Windows
// itself would ask the user before taking a root; the test runs under wine
// only, in a wine prefix of its own, for a certificate once added cannot
// be taken out again there.
#include <gtest/gtest.h>

#include <string>
#include <vector>
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include "program_support.h"
#include "run_program.h"
#include "test_certs.h"
#include "tls_server.h"
#include "whole_file.h"

namespace {

// The DER bytes of the first certificate of a PEM file.
std::string der_of_pem(const std::string &pem) {
  std::string text = kit_test::file_contents(pem);
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr,
                            nullptr))
    return "";
  std::string der(size, '\0');
  if (!CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64HEADER,
                            reinterpret_cast<BYTE *>(der.data()), &size, nullptr, nullptr))
    return "";
  der.resize(size);
  return der;
}

// Adds the certificate to the current user's system store of that name; it
// is seen by others once the store is closed.
bool add_to_store(const wchar_t *name, const std::string &der) {
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, name);
  if (!store)
    return false;
  bool ok = CertAddEncodedCertificateToStore(
                store, X509_ASN_ENCODING, reinterpret_cast<const BYTE *>(der.data()),
                static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
  return CertCloseStore(store, 0) && ok;
}

// The program's transfer from a server showing cert, in the environment
// env.
kit_test::run_result fetch(const cert_pair &cert, tls_server *server,
                           std::vector<std::string> env = {}) {
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  EXPECT_TRUE(
      tls_server_start(server, tls_script{.cert = cert.cert, .key = cert.key, .pieces = {reply}}));
  kit_test::run_result r = run_debug("https://127.0.0.1:" + std::to_string(server->port) + "/",
                                     kit_test::stream_mode::pipe, std::move(env));
  tls_server_join(server);
  return r;
}

// The transfer went through, its certificate verified.
void expect_verified(const kit_test::run_result &r) {
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok");
  EXPECT_NE(r.err.find("== Info: Server certificate verified: trusted chain, matches 127.0.0.1"),
            std::string::npos)
      << r.err;
}

// The transfer stopped at verification with that text, before any request.
void expect_refused(const kit_test::run_result &r, const tls_server &server, const char *text) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(server.request, "");
}

const char unknown_authority[] = "== Info: Stopped: the server certificate failed verification: "
                                 "unable to get local issuer certificate (expected 127.0.0.1)\n";
const char rejected[] = "== Info: Stopped: the server certificate failed verification: "
                        "certificate rejected (expected 127.0.0.1)\n";

// One test, for the stores keep what each step adds: trusted first, then
// distrusted.
TEST(SystemTrust, RootIsTrustedDisallowedIsRefused) {
  test_pki pki;
  ASSERT_TRUE(make_test_pki(&pki));
  std::string der = der_of_pem(pki.ca);
  ASSERT_FALSE(der.empty());
  // A fresh authority: unknown to the stores until it is added; in the
  // store of intermediate authorities, a self-signed one is no root.
  for (const wchar_t *store : {L"", L"CA"}) {
    if (*store) {
      ASSERT_TRUE(add_to_store(store, der));
    }
    tls_server server;
    expect_refused(fetch(pki.good, &server), server, unknown_authority);
  }
  ASSERT_TRUE(add_to_store(L"ROOT", der));
  {
    tls_server server;
    expect_verified(fetch(pki.good, &server));
  }

  // The server's own certificate distrusted: refused though its authority
  // is trusted; others of that authority, one through an intermediate the
  // server sends, still pass, and with SSL_CERT_FILE the system stores,
  // Disallowed too, are not read.
  std::string leaf = der_of_pem(pki.good.cert);
  ASSERT_FALSE(leaf.empty());
  ASSERT_TRUE(add_to_store(L"Disallowed", leaf));
  {
    tls_server server;
    expect_refused(fetch(pki.good, &server), server, rejected);
  }
  for (const cert_pair *other : {&pki.hostile_names, &pki.chained}) {
    tls_server server;
    expect_verified(fetch(*other, &server));
  }
  {
    tls_server server;
    expect_verified(fetch(pki.good, &server, {"SSL_CERT_FILE=" + pki.ca}));
  }

  // The intermediate the server sends distrusted.
  std::string intermediate = der_of_pem(pki.intermediate);
  ASSERT_FALSE(intermediate.empty());
  ASSERT_TRUE(add_to_store(L"Disallowed", intermediate));
  {
    tls_server server;
    expect_refused(fetch(pki.chained, &server), server, rejected);
  }

  // The authority distrusted, in ROOT as well: what it issued is refused.
  ASSERT_TRUE(add_to_store(L"Disallowed", der));
  {
    tls_server server;
    expect_refused(fetch(pki.hostile_names, &server), server, rejected);
  }
  remove_test_pki(&pki);
}

} // namespace
