// The program over https against real servers on loopback: nginx and
// Python's http.server wrapped in TLS, and our TLS server thread with the
// trust store given by the environment. Built where mirvo has TLS.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "program_support.h"
#include "run_program.h"
#include "test_body.h"
#include "test_certs.h"
#include "tls_server.h"
#include "trace_blocks.h"
#include "web_servers.h"
#include "whole_file.h"

namespace {

// An https trace against a real server: the handshake before the request,
// the request block exactly as sent, the data blocks exact slices of the
// file, and the certificate checked against the authority in SSL_CERT_FILE.
void expect_https_trace(const kit_test::run_result &r, const std::string &body, int port,
                        const std::string &host) {
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 3000);
  EXPECT_TRUE(r.out == body) << "stdout " << r.out.size() << " bytes, body " << body.size();
  std::vector<trace_piece> pieces;
  ASSERT_TRUE(split_trace(r.err, &pieces));
  size_t first_out = std::string::npos, first_in = std::string::npos, at = 0;
  bool request_seen = false;
  for (size_t i = 0; i < pieces.size(); i++) {
    const trace_piece &p = pieces[i];
    if (p.title == "=> Send SSL data" && first_out == std::string::npos)
      first_out = i;
    if (p.title == "<= Recv SSL data" && first_in == std::string::npos)
      first_in = i;
    if (p.title == "=> Send header" && !request_seen) {
      request_seen = true;
      EXPECT_LT(first_out, i);
      EXPECT_LT(first_in, i);
      EXPECT_EQ(p.text, dump_text("=> Send header", "GET /mixed.bin HTTP/1.1\r\nHost: " + host +
                                                        ":" + std::to_string(port) +
                                                        "\r\nUser-Agent: mirvo/0.1\r\n"
                                                        "Accept: */*\r\n\r\n"));
    }
    if (p.title == "<= Recv data") {
      EXPECT_EQ(p.text, dump_text("<= Recv data", body.substr(at, p.size)));
      at += p.size;
    }
  }
  EXPECT_TRUE(request_seen);
  EXPECT_EQ(at, body.size());
  // The informational lines of the connection and handshake, which every
  // system writes alike, in this order; how a line goes on varies with the
  // server and the time.
  const std::string port_text = std::to_string(port);
  const char *const handshake[] = {"Resolving ",
                                   "Connecting to 127.0.0.1 port ",
                                   "Connected to 127.0.0.1 port ",
                                   "TLS handshake with ",
                                   "TLS connection: TLSv1.",
                                   "ALPN: the server chose ",
                                   "Server certificate subject: CN=",
                                   "Server certificate issuer: CN=kit test authority",
                                   "Server certificate valid from ",
                                   "Server certificate names: DNS:localhost, IP:127.0.0.1, IP:::1",
                                   "Server certificate verified: trusted chain, matches "};
  std::vector<std::string> infos;
  for (const trace_piece &p : pieces)
    if (p.info)
      infos.push_back(p.title);
  ASSERT_GT(infos.size(), std::size(handshake));
  for (size_t i = 0; i < std::size(handshake); i++)
    EXPECT_EQ(infos[i].rfind(handshake[i], 0), 0u) << infos[i];
  EXPECT_EQ(infos[0], "Resolving " + host + " port " + port_text);
  EXPECT_EQ(infos[3], "TLS handshake with " + host);
  const std::string complete = ": HTTP status 200, " + std::to_string(body.size()) + " body bytes";
  EXPECT_NE(std::find_if(infos.begin(), infos.end(),
                         [&](const std::string &line) {
                           return line.rfind("Transfer complete", 0) == 0 &&
                                  line.ends_with(complete);
                         }),
            infos.end());
  EXPECT_NE(
      r.err.find(
          "== Info: Server certificate verified: trusted chain, matches " + host + " by " +
          (host == "localhost" ? "DNS:localhost (name 1 of 3)" : "IP:127.0.0.1 (name 2 of 3)") +
          "\n"),
      std::string::npos);
}

struct https_fixture {
  test_pki pki;
  std::string root, body;
};

void make_https_fixture(https_fixture *f) {
  ASSERT_TRUE(make_test_pki(&f->pki));
  f->root = f->pki.dir + "/www";
  ASSERT_TRUE(std::filesystem::create_directory(f->root));
  f->body = mixed_body();
  ASSERT_TRUE(kit_test::write_file(f->root + "/mixed.bin", f->body));
}

// debug fetching the fixture's body from a server on this machine, trusting
// the fixture's authority alone.
kit_test::run_result fetch_mixed(const https_fixture &f, const std::string &host, int port) {
  return run_debug("https://" + host + ":" + std::to_string(port) + "/mixed.bin",
                   kit_test::stream_mode::pipe, {"SSL_CERT_FILE=" + f.pki.ca});
}

// How start_nginx and start_python_tls are called.
typedef bool (*web_server_start)(web_server *server, const std::string &root,
                                 const std::string &cert, const std::string &key, std::string *why);

// A fresh fixture served by the server start brings up, fetched as host,
// with expect_https_trace's checks; *r is the run, for any further ones.
void fetch_from_web_server(web_server_start start, const std::string &host,
                           kit_test::run_result *r) {
  https_fixture f;
  make_https_fixture(&f);
  web_server server;
  std::string why;
  ASSERT_TRUE(start(&server, f.root, f.pki.good.cert, f.pki.good.key, &why)) << why;
  *r = fetch_mixed(f, host, server.port);
  stop_web_server(&server);
  expect_https_trace(*r, f.body, server.port, host);
  remove_test_pki(&f.pki);
}

TEST(Program, HttpsAgainstNginx) {
  if (!nginx_available())
    KIT_SKIP_WITHOUT_TOOL("nginx is not installed");
  kit_test::run_result r;
  fetch_from_web_server(start_nginx, "127.0.0.1", &r);
}

TEST(Program, HttpsAgainstPythonToTheClose) {
  kit_test::run_result r;
  ASSERT_NO_FATAL_FAILURE(fetch_from_web_server(start_python_tls, "localhost", &r));
  EXPECT_NE(r.err.find("== Info: The server ended TLS with close_notify\n"), std::string::npos);
}

TEST(Program, HttpsTrustsOnlyTheStoreItIsGiven) {
  // No SSL_CERT_FILE: the system's store, which does not hold the test
  // authority; then SSL_CERT_DIR naming a directory that does.
  test_pki pki;
  ASSERT_TRUE(make_test_pki(&pki));
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  struct {
    std::vector<std::string> env;
    int status;
    std::string out;
  } cases[] = {
      {{}, 1, ""},
      {{"SSL_CERT_DIR=" + pki.ca_dir, "SSL_CERT_FILE=" + pki.dir + "/none.pem"}, 0, "ok"},
  };
  for (const auto &c : cases) {
    tls_server server;
    ASSERT_TRUE(tls_server_start(
        &server, tls_script{.cert = pki.good.cert, .key = pki.good.key, .pieces = {reply}}));
    kit_test::run_result r = run_debug("https://127.0.0.1:" + std::to_string(server.port) + "/",
                                       kit_test::stream_mode::pipe, c.env);
    tls_server_join(&server);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.status != 0) {
      std::string last = "== Info: Stopped: the server certificate failed verification: unable "
                         "to get local issuer certificate (expected 127.0.0.1)\n";
      ASSERT_GE(r.err.size(), last.size());
      EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
      EXPECT_EQ(server.request, "");
    }
  }
  remove_test_pki(&pki);
}

} // namespace
