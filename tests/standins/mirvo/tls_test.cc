// https in-process against a TLS server thread: certificates checked by
// default and every failure of the check, hostile and broken peers, and
// how a body may end inside TLS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mirvo.h>
#include <ostream>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "recorder.h"
#include "test_certs.h"
#include "test_env.h"
#include "test_socket.h"
#include "tls_server.h"

namespace {

// One transfer seen from both ends: code and rec come from the client, the other fields are copied
// from the server once its thread has ended.
struct tls_result {
  MIRVOcode code;
  recorder rec;
  std::string request;
  // The ALPN offer is kept as it stands on the wire, each protocol name after a byte with its
  // length.
  std::string server_name, offered_alpn;
  bool handshake_done;
  bool client_close_notify;
};

// The defaults suit a transfer that succeeds; a case about a limit shortens that limit, so that it
// is the one to fire.
struct options {
  std::string host = "127.0.0.1";
  const char *ca = nullptr; // null: the pki's authority
  // Leaves MIRVOOPT_CAINFO unset, whatever ca holds, so the library falls back on its default
  // store.
  bool no_ca_option = false;
  bool verify = true;
  long idle_ms = 5000;
  long connect_ms = 10000;
};

// Making the certificates is shared by all tests of a suite. The parameterized suites below derive
// from this class and run the set-up and tear-down again for themselves, through the same static
// pointer; tear-down clears it before the next suite fills it.
class Tls : public testing::Test {
protected:
  static void SetUpTestSuite() {
    pki = new test_pki;
    ASSERT_TRUE(make_test_pki(pki));
  }
  static void TearDownTestSuite() {
    remove_test_pki(pki);
    delete pki;
    pki = nullptr;
  }

  // Runs one GET of /t against a fresh server and gathers what both ends saw. It checks only that
  // the server started; the verdict on the transfer is left to the caller.
  static tls_result run(tls_script script, const options &o = options()) {
    // A script without a certificate gets the good pair. The key is replaced along with it, so a
    // test that names its own cert must name the key too.
    if (script.cert.empty()) {
      script.cert = pki->good.cert;
      script.key = pki->good.key;
    }
    tls_server server;
    tls_result t;
    EXPECT_TRUE(tls_server_start(&server, script, o.host == "[::1]"));
    MIRVO *h = mirvo_easy_init();
    mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
    // The handle keeps this address, so t must stay in place until the handle has been cleaned up;
    // that happens before t is returned.
    mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &t.rec);
    mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
    mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, keep_body);
    mirvo_easy_setopt(h, MIRVOOPT_WRITEDATA, &t.rec);
    mirvo_easy_setopt(h, MIRVOOPT_IDLE_TIMEOUT_MS, o.idle_ms);
    mirvo_easy_setopt(h, MIRVOOPT_CONNECT_TIMEOUT_MS, o.connect_ms);
    if (!o.no_ca_option)
      mirvo_easy_setopt(h, MIRVOOPT_CAINFO, o.ca ? o.ca : pki->ca.c_str());
    if (!o.verify)
      mirvo_easy_setopt(h, MIRVOOPT_SSL_VERIFYPEER, 0L);
    std::string url = "https://" + o.host + ":" + std::to_string(server.port) + "/t";
    mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
    t.code = mirvo_easy_perform(h);
    mirvo_easy_cleanup(h);
    // The server's thread writes the fields copied below, so they may be read only after the join.
    tls_server_join(&server);
    t.request = server.request;
    t.handshake_done = server.handshake_done;
    t.server_name = server.server_name;
    t.offered_alpn = server.offered_alpn;
    t.client_close_notify = server.client_close_notify;
    return t;
  }

  static test_pki *pki;
};

test_pki *Tls::pki = nullptr;

std::string infos(const recorder &r) {
  return joined(r, MIRVOINFO_TEXT);
}

// Index of the first block of type whose first byte is first (any when -1).
size_t find_block(const recorder &r, mirvo_infotype type, int first = -1) {
  // An empty block can match only when any first byte will do. The cast makes bytes above 0x7f
  // compare as 128 to 255; with a signed char they would be negative and never match.
  for (size_t i = 0; i < r.blocks.size(); i++)
    if (r.blocks[i].type == type &&
        (first < 0 ||
         (!r.blocks[i].bytes.empty() && static_cast<unsigned char>(r.blocks[i].bytes[0]) == first)))
      return i;
  return std::string::npos;
}

// The length counts the five bytes of "hello", the body most tests send; the cases that cut a body
// send this head and then only "he".
const std::string ok_head = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";

TEST_F(Tls, VerifiedTransferByAddressAndByName) {
  // Both hosts lead to the same kind of server with the same certificate, but one is matched
  // against its DNS name and the other against its IP address.
  for (const char *host : {"127.0.0.1", "localhost"}) {
    options o;
    o.host = host;
    tls_script script;
    script.pieces = {ok_head, "hello"};
    script.hold_open = true;
    tls_result t = run(script, o);
    ASSERT_EQ(t.code, MIRVOE_OK) << host << "\n" << infos(t.rec);
    EXPECT_EQ(t.rec.body, "hello");
    // Inside TLS the request and response are traced as for plain HTTP.
    EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_OUT), t.request);
    // rfind from position 0 can match only at the start, so the result 0 means "begins with". The
    // text stops at the colon because the port differs from run to run.
    EXPECT_EQ(t.request.rfind("GET /t HTTP/1.1\r\nHost: " + std::string(host) + ":", 0), 0u);
    EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_IN), ok_head);
    EXPECT_EQ(joined(t.rec, MIRVOINFO_DATA_IN), "hello");
    // The client hello (handshake type 1) went out and the server hello
    // (type 2) came in before the request.
    size_t hello_out = find_block(t.rec, MIRVOINFO_SSL_DATA_OUT, 1);
    size_t hello_in = find_block(t.rec, MIRVOINFO_SSL_DATA_IN, 2);
    size_t request = find_block(t.rec, MIRVOINFO_HEADER_OUT);
    EXPECT_LT(hello_out, hello_in);
    EXPECT_LT(hello_in, request);
    std::string text = infos(t.rec);
    EXPECT_NE(text.find("TLS connection: TLSv1.3, cipher "), std::string::npos) << text;
    EXPECT_NE(text.find("ALPN: the server chose http/1.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Server certificate subject: CN=kit test server,O=kit tests\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Server certificate issuer: CN=kit test authority,O=kit tests\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Server certificate valid from "), std::string::npos) << text;
    EXPECT_NE(text.find("Server certificate names: DNS:localhost, IP:127.0.0.1, IP:::1\n"),
              std::string::npos)
        << text;
    // The verdict names the certificate's name that matched, and where it is.
    std::string matched = std::string(host) == "localhost"
                              ? "localhost by DNS:localhost (name 1 of 3)"
                              : "127.0.0.1 by IP:127.0.0.1 (name 2 of 3)";
    EXPECT_NE(text.find("Server certificate verified: trusted chain, matches " + matched + "\n"),
              std::string::npos)
        << text;
    // We end with close_notify of our own.
    EXPECT_TRUE(t.client_close_notify);
    // Server name indication only for a name; ALPN offers http/1.1 alone.
    EXPECT_EQ(t.server_name, std::string(host) == "localhost" ? "localhost" : "");
    // The byte 8 is the length of "http/1.1". A second protocol in the offer would add its own
    // length and name and fail the comparison.
    EXPECT_EQ(t.offered_alpn, std::string("\x08http/1.1"));
  }
}

TEST_F(Tls, CertificateTextsShowEveryByteAndSayWhatIsCut) {
  for (const char *host : {"localhost", "127.0.0.1"}) {
    options o;
    o.host = host;
    tls_script script;
    // This certificate carries 3000 names, with the two that match at the very end, so the check
    // must read them all although the trace can show only a few.
    script.cert = pki->hostile_names.cert;
    script.key = pki->hostile_names.key;
    script.pieces = {ok_head, "hello"};
    tls_result t = run(script, o);
    ASSERT_EQ(t.code, MIRVOE_OK) << host << "\n" << infos(t.rec);
    std::string text = infos(t.rec);
    // Controls, DEL and bytes above ASCII as \XX, and the comma and space
    // that would make a second entry.
    EXPECT_NE(text.find("Server certificate subject: CN=kit\\09test\\7F caf\\C3\\A9\\2C O\\3Dfake,"
                        "O=kit tests\n"),
              std::string::npos)
        << text;
    // Every name is shown or counted: the names before the cut, then how
    // many follow it.
    const std::string prefix = "Server certificate names: DNS:a\\00b, DNS:x\\01y\\2C\\20DNS:fake, "
                               "DNS:n3.invalid, ";
    size_t at = text.find(prefix);
    ASSERT_NE(at, std::string::npos) << text;
    // 26 is the length of "Server certificate names: ", so line starts at the first name and ends
    // before the line break.
    std::string line = text.substr(at + 26, text.find('\n', at) - at - 26);
    const std::string mark = ", ... and ";
    size_t cut = line.find(mark);
    ASSERT_NE(cut, std::string::npos) << line;
    // Counts separators up to the cut, plus one. In "A, B, C, ... and 2997 more" the commas after
    // A and B count and the one after C starts the mark, which gives 3 shown and 2997 left of
    // 3000. A comma inside a name is escaped, so it cannot be taken for a separator.
    int shown = 1;
    for (size_t i = line.find(", "); i < cut; i = line.find(", ", i + 1))
      shown++;
    EXPECT_EQ(line.substr(cut + mark.size()), std::to_string(hostile_name_count - shown) + " more")
        << line;
    // The line stays bounded however many names the certificate has.
    EXPECT_LT(line.size(), 512u);
    // The verdict names the name that matched, which the names line could not show.
    std::string matched = std::string(host) == "localhost"
                              ? "localhost by DNS:localhost (name 2999 of 3000)"
                              : "127.0.0.1 by IP:127.0.0.1 (name 3000 of 3000)";
    EXPECT_NE(text.find("Server certificate verified: trusted chain, matches " + matched + "\n"),
              std::string::npos)
        << text;
    // A line break, which ends each text, is the one control allowed. The unsigned type makes a
    // failure print the byte as 0 to 255.
    for (unsigned char c : text)
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
  }
}

TEST_F(Tls, Ipv6LiteralIsCheckedAsAnAddress) {
  // Binding to ::1 is the test for IPv6 on this machine. The probe never gets a thread, so closing
  // its socket is all the clean-up it needs.
  loopback_server probe;
  if (!server_listen(&probe, true))
    GTEST_SKIP() << "no IPv6 loopback here";
  tsock_close(probe.listen_fd);
  options o;
  o.host = "[::1]";
  tls_script good;
  good.pieces = {ok_head, "hello"};
  tls_result t = run(good, o);
  EXPECT_EQ(t.code, MIRVOE_OK) << infos(t.rec);
  EXPECT_EQ(t.rec.body, "hello");
  EXPECT_EQ(t.server_name, "");
  // Only the certificate differs from the run that succeeded, so the failure below can come from
  // nothing but the name check. The brackets belong to the URL; the message gives the bare
  // address.
  tls_script wrong = good;
  wrong.cert = pki->wrong_name.cert;
  wrong.key = pki->wrong_name.key;
  t = run(wrong, o);
  EXPECT_EQ(t.code, MIRVOE_PEER_VERIFY);
  EXPECT_EQ(last_info(t.rec), "Stopped: the server certificate failed verification: IP address "
                              "mismatch (expected ::1)\n");
}

TEST_F(Tls, Tls12ServerIsAccepted) {
  tls_script script;
  script.pieces = {ok_head, "hello"};
  script.tls12_only = true;
  tls_result t = run(script);
  EXPECT_EQ(t.code, MIRVOE_OK) << infos(t.rec);
  EXPECT_EQ(t.rec.body, "hello");
  // The cipher name is cut after AES, so that either key length passes.
  EXPECT_NE(infos(t.rec).find("TLS connection: TLSv1.2, cipher ECDHE-ECDSA-AES"), std::string::npos)
      << infos(t.rec);
}

struct verify_case {
  const char *name;
  // A pointer to a member, because the table of cases is built before SetUpTestSuite has made the
  // pki; the test applies it to the pki when it runs.
  cert_pair test_pki::*cert;
  const char *host;
  const char *reason;
};

void PrintTo(const verify_case &c, std::ostream *os) {
  *os << c.name;
}

class TlsVerifyFails : public Tls, public testing::WithParamInterface<verify_case> {};

TEST_P(TlsVerifyFails, BeforeAnyRequestByte) {
  const verify_case &c = GetParam();
  tls_script script;
  // The parentheses are needed: the dot binds tighter than ->*, so without them .cert would be
  // looked up on the member pointer.
  script.cert = (pki->*c.cert).cert;
  script.key = (pki->*c.cert).key;
  // An answer lies ready, so an empty body below means that the client stopped, not that the
  // server had nothing to send.
  script.pieces = {ok_head, "hello"};
  options o;
  o.host = c.host;
  tls_result t = run(script, o);
  EXPECT_EQ(t.code, MIRVOE_PEER_VERIFY);
  EXPECT_EQ(last_info(t.rec), std::string("Stopped: the server certificate failed verification: ") +
                                  c.reason + " (expected " + c.host + ")\n");
  // The server got no request, the trace shows none, and no body was delivered: a failed check
  // must come before the URL and headers leave the client.
  EXPECT_EQ(t.request, "");
  EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_OUT), "");
  EXPECT_EQ(t.rec.body, "");
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, TlsVerifyFails,
    testing::Values(
        verify_case{"WrongName", &test_pki::wrong_name, "localhost", "hostname mismatch"},
        verify_case{"WrongAddress", &test_pki::wrong_name, "127.0.0.1", "IP address mismatch"},
        verify_case{"Expired", &test_pki::expired, "127.0.0.1", "certificate has expired"},
        verify_case{"NotYetValid", &test_pki::not_yet_valid, "127.0.0.1",
                    "certificate is not yet valid"},
        verify_case{"SelfSigned", &test_pki::self_signed, "127.0.0.1", "self-signed certificate"},
        verify_case{"UntrustedAuthority", &test_pki::untrusted, "127.0.0.1",
                    "unable to get local issuer certificate"}),
    [](const testing::TestParamInfo<verify_case> &info) { return std::string(info.param.name); });

TEST_F(Tls, DefaultStoreComesFromTheEnvironment) {
  tls_script script;
  script.pieces = {ok_head, "hello"};
  options o;
  o.no_ca_option = true;
  // The authority only through SSL_CERT_FILE, then not at all.
  const char *saved = getenv("SSL_CERT_FILE");
  // Copied, because the text getenv points to may change or go once the variable is set again.
  std::string saved_value = saved ? saved : "";
  set_test_env("SSL_CERT_FILE", pki->ca.c_str());
  tls_result trusted = run(script, o);
  set_test_env("SSL_CERT_FILE", (pki->dir + "/none.pem").c_str());
  tls_result unknown = run(script, o);
  // Put back before the checks, since the environment belongs to the whole process and later tests
  // read it too. A variable that was not set is passed on as null.
  set_test_env("SSL_CERT_FILE", saved ? saved_value.c_str() : nullptr);
  EXPECT_EQ(trusted.code, MIRVOE_OK) << infos(trusted.rec);
  EXPECT_EQ(trusted.rec.body, "hello");
  EXPECT_EQ(unknown.code, MIRVOE_PEER_VERIFY) << infos(unknown.rec);
  EXPECT_EQ(unknown.request, "");
}

TEST_F(Tls, VerificationOffSaysSo) {
  tls_script script;
  script.cert = pki->self_signed.cert;
  script.key = pki->self_signed.key;
  script.pieces = {ok_head, "hello"};
  options o;
  o.verify = false;
  tls_result t = run(script, o);
  EXPECT_EQ(t.code, MIRVOE_OK) << infos(t.rec);
  EXPECT_EQ(t.rec.body, "hello");
  std::string text = infos(t.rec);
  EXPECT_NE(text.find("Server certificate verification is turned off: any server is accepted\n"),
            std::string::npos)
      << text;
  // The check still runs and its result is told, but it no longer decides: the transfer above
  // ended with MIRVOE_OK.
  EXPECT_NE(text.find("Server certificate not verified (the check would say: self-signed "
                      "certificate)\n"),
            std::string::npos)
      << text;
}

TEST_F(Tls, MissingCaFileStopsBeforeTheHandshake) {
  options o;
  // options keeps only a pointer to this text, so the string must live until run returns.
  std::string missing = pki->dir + "/missing.pem";
  o.ca = missing.c_str();
  tls_result t = run(tls_script{}, o);
  EXPECT_EQ(t.code, MIRVOE_TLS);
  // Only the start is compared; what follows the path is left open.
  EXPECT_EQ(last_info(t.rec).rfind("Stopped: could not load the CA certificates in " + missing, 0),
            0u)
      << last_info(t.rec);
  EXPECT_FALSE(t.handshake_done);
}

struct peer_case {
  const char *name;
  tls_script script;
  MIRVOcode code;
  const char *last_info; // its start
};

void PrintTo(const peer_case &c, std::ostream *os) {
  *os << c.name;
}

class TlsPeerFails : public Tls, public testing::WithParamInterface<peer_case> {};

TEST_P(TlsPeerFails, WithCodeAndMessage) {
  const peer_case &c = GetParam();
  options o;
  // The cases that stall expect "nothing received for 300 ms", so this number and their texts
  // change together. The connect limit stays at ten seconds and cannot fire first.
  o.idle_ms = 300;
  tls_result t = run(c.script, o);
  EXPECT_EQ(t.code, c.code) << infos(t.rec);
  EXPECT_EQ(last_info(t.rec).rfind(c.last_info, 0), 0u) << last_info(t.rec);
}

// The defaults describe a peer that ends in order. With close_notify false the connection ends
// without that notice, and with hold true as well the peer goes silent in mid-body.
tls_script answer(std::vector<std::string> pieces, bool close_notify = true, bool hold = false) {
  tls_script s;
  s.pieces = std::move(pieces);
  s.close_notify = close_notify;
  s.hold_open = hold;
  return s;
}

// Two ways to mark the end of a body. The chunked case announces 5 bytes and sends 2, so the cut
// shows by itself; the HTTP/1.0 head gives no length, so only the way the connection ends can tell
// a whole body from a cut one.
const std::string chunked_head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string to_close_head = "HTTP/1.0 200 OK\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Peers, TlsPeerFails,
    testing::Values(
        peer_case{"PlainHttpOnTheTlsPort", tls_script{.plain_http = true}, MIRVOE_TLS,
                  "Stopped: TLS handshake failed: wrong version number\n"},
        peer_case{"HandshakeFailureAlert", tls_script{.refuse_alpn = true}, MIRVOE_TLS,
                  "Stopped: TLS handshake failed: tlsv1 alert no application protocol\n"},
        peer_case{"StallsMidHandshake", tls_script{.stall_handshake = true}, MIRVOE_TIMEOUT,
                  "Stopped: TLS handshake: nothing received for 300 ms\n"},
        peer_case{"ClosesMidHandshake", tls_script{.close_in_handshake = true}, MIRVOE_TLS,
                  "Stopped: TLS handshake failed: the connection ended during the handshake\n"},
        peer_case{"GarbageAfterTheHandshake",
                  tls_script{.raw_after_request = "HTTP/1.1 200 OK\r\n\r\nnot inside TLS"},
                  MIRVOE_RECV, "Stopped: receiving failed: "},
        peer_case{"StallsInBody", answer({ok_head, "he"}, false, true), MIRVOE_TIMEOUT,
                  "Stopped: nothing received for 300 ms\n"},
        // Cut before the end of a framed body, with or without close_notify.
        peer_case{"LengthCutWithCloseNotify", answer({ok_head, "he"}), MIRVOE_PARTIAL,
                  "Stopped: connection closed before the end of the body\n"},
        peer_case{"LengthCutWithout", answer({ok_head, "he"}, false), MIRVOE_PARTIAL,
                  "Stopped: connection closed before the end of the body\n"},
        peer_case{"ChunkedCutWithout", answer({chunked_head + "5\r\nhe"}, false), MIRVOE_PARTIAL,
                  "Stopped: connection closed before the end of the body\n"},
        // A body to the close is complete only with close_notify.
        peer_case{"ToTheCloseWithout", answer({to_close_head, "hello"}, false), MIRVOE_PARTIAL,
                  "Stopped: the connection ended without a TLS close_notify; the body may be cut "
                  "short\n"}),
    [](const testing::TestParamInfo<peer_case> &info) { return std::string(info.param.name); });

// A peer that keeps the handshake alive with a byte now and then never
// lets the idle timeout fire; the connect timeout covers the handshake.
TEST_F(Tls, HandshakeEndsWithTheConnectPhase) {
  options o;
  // Longer than the connect limit, so even a peer that sent nothing could not make the idle
  // timeout the first to fire.
  o.idle_ms = 1000;
  o.connect_ms = 400;
  tls_result t = run(tls_script{.trickle_handshake = true}, o);
  EXPECT_EQ(t.code, MIRVOE_TIMEOUT) << infos(t.rec);
  EXPECT_EQ(last_info(t.rec),
            "Stopped: TLS handshake not done within the connect timeout of 400 ms\n");
  EXPECT_TRUE(t.request.empty());
}

TEST_F(Tls, BodyToTheCloseEndsWithCloseNotify) {
  tls_result t = run(answer({to_close_head, "hello ", "world"}));
  EXPECT_EQ(t.code, MIRVOE_OK) << infos(t.rec);
  EXPECT_EQ(t.rec.body, "hello world");
  EXPECT_EQ(joined(t.rec, MIRVOINFO_DATA_IN), "hello world");
  // The count covers both pieces: "hello " has 6 bytes and "world" has 5.
  EXPECT_EQ(last_info(t.rec), "Transfer complete at the close: HTTP status 200, 11 body bytes\n");
  // The peer's close_notify alert (warning, close_notify) is in the trace.
  bool seen = false;
  // The explicit length 2 keeps the zero byte, at which a plain C string would end.
  for (const block &b : t.rec.blocks)
    seen = seen || (b.type == MIRVOINFO_SSL_DATA_IN && b.bytes == std::string("\x01\x00", 2));
  EXPECT_TRUE(seen);
}

// What the callback below needs besides the trace: the server's port, by which it finds the
// client's socket. It must be set before the transfer starts.
struct closing_recorder {
  recorder rec;
  int port;
};

// Records, and once the handshake is over closes the client's own sending
// side: the request then meets a broken pipe.
int record_then_close(MIRVO *h, mirvo_infotype type, char *data, size_t size, void *userp) {
  closing_recorder *c = static_cast<closing_recorder *>(userp);
  // Recorded before the socket is touched, so the trace is the same as with the plain recorder up
  // to this point.
  record(h, type, data, size, &c->rec);
  if (type == MIRVOINFO_TEXT &&
      std::string(data, size).rfind("Server certificate verified", 0) == 0)
    tsock_shutdown_send(client_socket_to(c->port));
  return 0;
}

// Built by hand rather than with run, because the callback needs the server's port before the
// transfer starts.
TEST_F(Tls, BrokenPipeFailsTheSendWithoutASignal) {
  tls_script script;
  script.cert = pki->good.cert;
  script.key = pki->good.key;
  tls_server server;
  ASSERT_TRUE(tls_server_start(&server, script));
  closing_recorder c;
  c.port = server.port;
  // SIGPIPE as a program gets it: raised, it would end this process.
  tsock_pipe_signal_default();
  MIRVO *h = mirvo_easy_init();
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record_then_close);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &c);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(h, MIRVOOPT_CAINFO, pki->ca.c_str());
  std::string url = "https://127.0.0.1:" + std::to_string(server.port) + "/t";
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  MIRVOcode code = mirvo_easy_perform(h);
  mirvo_easy_cleanup(h);
  tsock_pipe_signal_restore();
  tls_server_join(&server);
  EXPECT_EQ(code, MIRVOE_SEND) << infos(c.rec);
  EXPECT_EQ(last_info(c.rec),
            "Stopped: sending the request failed: " + tsock_error_text(TSOCK_SHUT_SEND) + "\n");
  // The server saw no request either, so the failure came before a single byte of it arrived.
  EXPECT_EQ(server.request, "");
  // Nothing went, so the trace shows no request.
  EXPECT_EQ(joined(c.rec, MIRVOINFO_HEADER_OUT), "");
}

} // namespace
