// https against real web servers on loopback, in-process, where the
// callback sees the exact decrypted bytes: nginx with a length on a
// kept-alive connection and with chunks, Python's http.server with a body
// to the close ended by close_notify.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mirvo.h>
#include <string>
#include <vector>

#include "recorder.h"
#include "run_program.h"
#include "test_body.h"
#include "test_certs.h"
#include "web_servers.h"
#include "whole_file.h"

namespace {

// Fetches one generated file over TLS from a server started by the test, then compares the bytes
// given to the write callback with the traffic reported to the debug callback. Both callbacks get
// the same recorder, so its body and its typed blocks describe one transfer. The fixture first
// makes the certificates and the served file; each test then starts a server, fetches, stops the
// server and only then checks. The joined DATA_IN blocks hold the body as it came over the wire,
// so chunked framing has to be removed before they can equal the file.
MIRVOcode fetch(const std::string &url, const std::string &ca, recorder *rec) {
  MIRVO *h = mirvo_easy_init();
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, keep_body);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEDATA, rec);
  mirvo_easy_setopt(h, MIRVOOPT_CAINFO, ca.c_str());
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  MIRVOcode code = mirvo_easy_perform(h);
  mirvo_easy_cleanup(h);
  return code;
}

// The body of a chunked stream, or "<bad framing>".
std::string unchunk(const std::string &wire) {
  // For "5\r\nhello\r\n0\r\n\r\n", the size line ends at 1 and the data starts at 3; the CRLF at 8
  // closes the chunk, and the next size line at 10 gives 0, which returns "hello".
  std::string body;
  size_t at = 0;
  for (;;) {
    size_t eol = wire.find("\r\n", at);
    if (eol == std::string::npos)
      return "<bad framing>";
    size_t size = strtoul(wire.substr(at, eol - at).c_str(), nullptr, 16);
    at = eol + 2;
    // After the zero chunk exactly one empty line may remain, so trailer fields or surplus bytes
    // count as bad framing.
    if (size == 0)
      return wire.substr(at) == "\r\n" ? body : "<bad framing>";
    // The CRLF behind the data must be present too, so a stream cut inside a chunk is not taken
    // for a shorter body.
    if (at + size + 2 > wire.size() || wire.compare(at + size, 2, "\r\n") != 0)
      return "<bad framing>";
    body += wire.substr(at, size);
    at += size + 2;
  }
}

// TLS messages went both ways before the request.
void expect_handshake_first(const recorder &r) {
  size_t out = std::string::npos, in = std::string::npos, request = std::string::npos;
  // Walking backwards makes the last assignment the lowest index, so each variable ends at the
  // first block of its type.
  for (size_t i = r.blocks.size(); i-- > 0;) {
    if (r.blocks[i].type == MIRVOINFO_SSL_DATA_OUT)
      out = i;
    if (r.blocks[i].type == MIRVOINFO_SSL_DATA_IN)
      in = i;
    if (r.blocks[i].type == MIRVOINFO_HEADER_OUT)
      request = i;
  }
  // A missing request must stop here: npos is the largest size_t, so the comparisons below would
  // pass without one. A missing TLS direction, also npos, fails them.
  ASSERT_NE(request, std::string::npos);
  EXPECT_LT(out, request);
  EXPECT_LT(in, request);
}

class WebServers : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(make_test_pki(&pki));
    root = pki.dir + "/www";
    ASSERT_TRUE(std::filesystem::create_directory(root));
    body = mixed_body();
    ASSERT_TRUE(kit_test::write_file(root + "/mixed.bin", body));
  }
  void TearDown() override { remove_test_pki(&pki); }

  test_pki pki;
  std::string root, body;
};

TEST_F(WebServers, NginxWithLengthAndWithChunks) {
  if (!nginx_available())
    KIT_SKIP_WITHOUT_TOOL("nginx is not installed");
  web_server nginx;
  std::string why;
  ASSERT_TRUE(start_nginx(&nginx, root, pki.good.cert, pki.good.key, &why)) << why;
  std::string base = "https://127.0.0.1:" + std::to_string(nginx.port);
  recorder length, chunks;
  MIRVOcode length_code = fetch(base + "/mixed.bin", pki.ca, &length);
  MIRVOcode chunks_code = fetch(base + "/chunked/mixed.bin", pki.ca, &chunks);
  // Stopped before the first check on the results, because a failing ASSERT returns from the test
  // and would skip this call.
  stop_web_server(&nginx);

  ASSERT_EQ(length_code, MIRVOE_OK) << joined(length, MIRVOINFO_TEXT);
  // Comparing inside EXPECT_TRUE keeps the binary bodies out of the failure message, which gives
  // the sizes instead.
  EXPECT_TRUE(length.body == body) << length.body.size() << " of " << body.size();
  EXPECT_EQ(joined(length, MIRVOINFO_HEADER_OUT),
            "GET /mixed.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(nginx.port) +
                "\r\nUser-Agent: mirvo/0.1\r\nAccept: */*\r\n\r\n");
  std::string head = joined(length, MIRVOINFO_HEADER_IN);
  // rfind limited to position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
            std::string::npos)
      << head;
  EXPECT_NE(head.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << head;
  EXPECT_TRUE(joined(length, MIRVOINFO_DATA_IN) == body);
  expect_handshake_first(length);

  ASSERT_EQ(chunks_code, MIRVOE_OK) << joined(chunks, MIRVOINFO_TEXT);
  EXPECT_TRUE(chunks.body == body) << chunks.body.size() << " of " << body.size();
  head = joined(chunks, MIRVOINFO_HEADER_IN);
  EXPECT_NE(head.find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos) << head;
  // The write callback got the decoded body, while these blocks still carry the chunk sizes and
  // CRLFs.
  EXPECT_TRUE(unchunk(joined(chunks, MIRVOINFO_DATA_IN)) == body);
  expect_handshake_first(chunks);
}

TEST_F(WebServers, PythonBodyToTheCloseWithCloseNotify) {
  web_server python;
  std::string why;
  ASSERT_TRUE(start_python_tls(&python, root, pki.good.cert, pki.good.key, &why)) << why;
  recorder r;
  MIRVOcode code =
      fetch("https://localhost:" + std::to_string(python.port) + "/mixed.bin", pki.ca, &r);
  stop_web_server(&python);
  ASSERT_EQ(code, MIRVOE_OK) << joined(r, MIRVOINFO_TEXT);
  EXPECT_TRUE(r.body == body) << r.body.size() << " of " << body.size();
  std::string head = joined(r, MIRVOINFO_HEADER_IN);
  EXPECT_EQ(head.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << head;
  // Without a length only the end of the connection marks the end of the body, which is why the
  // text below must report close_notify.
  EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
  EXPECT_TRUE(joined(r, MIRVOINFO_DATA_IN) == body);
  std::string text = joined(r, MIRVOINFO_TEXT);
  EXPECT_NE(text.find("The server ended TLS with close_notify\n"
                      "Transfer complete at the close: HTTP status 200, " +
                      std::to_string(body.size()) + " body bytes\n"),
            std::string::npos)
      << text;
  expect_handshake_first(r);
}

} // namespace
