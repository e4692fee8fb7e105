// The Windows program reads no OpenSSL configuration file: neither one that
// OPENSSL_CONF names nor one in the folder compiled into the library, a
// path on the current drive where anyone may make folders. Either file here
// would allow nothing newer than TLS 1.1, below what mirvo accepts, and so
// fail every handshake. The folder's file is planted before this process
// first calls OpenSSL, so the test's own certificates and server must read
// none either; other tests' processes in the same prefix may start while
// it is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_support.h"
#include "run_program.h"
#include "test_certs.h"
#include "tls_server.h"
#include "whole_file.h"

namespace {

const char tls11_at_most[] = "openssl_conf = kit_conf\n"
                             "[kit_conf]\n"
                             "ssl_conf = kit_ssl\n"
                             "[kit_ssl]\n"
                             "system_default = kit_tls\n"
                             "[kit_tls]\n"
                             "MaxProtocol = TLSv1.1\n";

// The library's own folder, as scripts/mingw-openssl configures it.
const char compiled_in_dir[] = "C:/Windows/no-openssl/ssl";

// debug against the test's server, with the file named by OPENSSL_CONF and
// then with none named, while the compiled-in folder holds one.
void fetch_under_planted_configuration() {
  test_pki pki;
  ASSERT_TRUE(make_test_pki(&pki));
  const std::string named = pki.dir + "/named.cnf";
  ASSERT_TRUE(kit_test::write_file(named, tls11_at_most));
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  for (const std::string &conf : {named, std::string()}) {
    tls_server server;
    ASSERT_TRUE(tls_server_start(
        &server, tls_script{.cert = pki.good.cert, .key = pki.good.key, .pieces = {reply}}));
    std::vector<std::string> env = {"SSL_CERT_FILE=" + pki.ca};
    if (!conf.empty())
      env.push_back("OPENSSL_CONF=" + conf);
    kit_test::run_result r = run_debug("https://127.0.0.1:" + std::to_string(server.port) + "/",
                                       kit_test::stream_mode::pipe, env);
    tls_server_join(&server);
    EXPECT_EQ(r.status, 0) << conf << "\n" << r.err;
    EXPECT_EQ(r.out, "ok");
    EXPECT_NE(r.err.find("== Info: TLS connection: TLSv1.3, "), std::string::npos) << r.err;
  }
  remove_test_pki(&pki);
}

TEST(Program, HttpsReadsNoOpenSslConfiguration) {
  // Planted only under wine, where the Windows folder is the prefix's.
  std::error_code ec;
  bool planted_dir = std::filesystem::create_directories(compiled_in_dir, ec);
  ASSERT_FALSE(ec) << ec.message();
  const std::string planted = std::string(compiled_in_dir) + "/openssl.cnf";
  bool written = kit_test::write_file(planted, tls11_at_most);
  EXPECT_TRUE(written);
  if (written) {
    EXPECT_NO_FATAL_FAILURE(fetch_under_planted_configuration());
  }
  std::filesystem::remove(planted, ec);
  if (planted_dir)
    std::filesystem::remove_all("C:/Windows/no-openssl", ec);
}

} // namespace
