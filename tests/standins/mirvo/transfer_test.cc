// The library over loopback, in-process: what the callback sees, what the
// body handler gets, and every way a transfer stops.
#include <gtest/gtest.h>

#include <mirvo.h>
#include <ostream>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "recorder.h"
#include "test_socket.h"

namespace {

// Claims to have taken none of the bytes, which the library has to treat as a failed write.
size_t refuse_body(char *, size_t, void *) {
  return 0;
}

// transfer fills code and rec. request and client_closed_first are the server's view, and
// serve_and_transfer adds them.
struct transfer_result {
  MIRVOcode code;
  recorder rec;
  std::string request;
  bool client_closed_first;
};

// Runs one transfer with a recording handle against whatever url names. Tests call it directly
// when they need their own server, none at all, or verbose off.
transfer_result transfer(const std::string &url, long idle_ms = 5000, bool verbose = true,
                         long connect_ms = 2000, long head_ms = 0) {
  transfer_result t;
  MIRVO *h = mirvo_easy_init();
  EXPECT_NE(h, nullptr);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
  // Trace and body go into the same recorder, by address, so t has to stay in place until the
  // transfer is over.
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &t.rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, verbose ? 1L : 0L);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, keep_body);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEDATA, &t.rec);
  mirvo_easy_setopt(h, MIRVOOPT_IDLE_TIMEOUT_MS, idle_ms);
  mirvo_easy_setopt(h, MIRVOOPT_CONNECT_TIMEOUT_MS, connect_ms);
  // 0 leaves the option untouched, so the library's own head timeout applies.
  if (head_ms > 0)
    mirvo_easy_setopt(h, MIRVOOPT_HEAD_TIMEOUT_MS, head_ms);
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  t.code = mirvo_easy_perform(h);
  mirvo_easy_cleanup(h);
  return t;
}

// Plays script on a new server and fetches path from it. The URL has no scheme, so these tests
// also rely on the library taking http when none is given.
transfer_result serve_and_transfer(const server_script &script, const std::string &path = "/",
                                   long idle_ms = 5000, bool ipv6 = false, long head_ms = 0) {
  loopback_server server;
  EXPECT_TRUE(server_listen(&server, ipv6));
  server_start(&server, script);
  std::string host = ipv6 ? "[::1]" : "127.0.0.1";
  transfer_result t =
      transfer(host + ":" + std::to_string(server.port) + path, idle_ms, true, 2000, head_ms);
  // The server's fields are read after the join, when its thread no longer writes them.
  server_join(&server);
  t.request = server.request;
  t.client_closed_first = server.client_closed_first;
  return t;
}

// Checks that each received head block is one whole line, its CRLF
// included, and returns how many there are.
size_t whole_head_lines(const recorder &r) {
  size_t lines = 0;
  for (const block &b : r.blocks)
    if (b.type == MIRVOINFO_HEADER_IN) {
      lines++;
      EXPECT_EQ(b.bytes.substr(b.bytes.size() - 2), "\r\n") << b.bytes;
      // The first newline must be the last byte, so a block of two lines fails: in "a\r\nb\r\n"
      // the newline is found at 2, not at 5. The blank line passes with its newline at 1 of 2
      // bytes.
      EXPECT_EQ(b.bytes.find('\n'), b.bytes.size() - 1) << b.bytes;
    }
  return lines;
}

TEST(Transfer, ChunkedBodyIsDecodedAndTracedAsReceived) {
  std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Odd: \x80\xfe\r\n\r\n";
  // The first chunk's 4 bytes are "ab\r\n" and the second's 3 are a NUL, 0x01 and a lone CR, so
  // line ends inside the data must not be taken for framing. The NUL is why that part is built
  // with a length.
  std::string chunks =
      "4\r\nab\r\n\r\n3;x=y\r\n" + std::string("\0\x01\r", 3) + "\r\n0\r\nT: 1\r\n\r\n";
  server_script script;
  // The cuts fall at awkward places: after "HTTP/1.1 2", and after "4\r\nab\r", between the CR and
  // LF that belong to the first chunk's data. The second piece carries the end of the head
  // together with the start of the body.
  script.pieces = {head.substr(0, 10), head.substr(10) + chunks.substr(0, 6), chunks.substr(6)};
  script.hold_open = true;
  transfer_result t = serve_and_transfer(script, "/c?x=1");
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  // 4 + 3 = 7 bytes, without sizes, extension or trailer.
  EXPECT_EQ(t.rec.body, std::string("ab\r\n\0\x01\r", 7));
  // The trace keeps the framing that the body has lost.
  EXPECT_EQ(joined(t.rec, MIRVOINFO_DATA_IN), chunks);
  EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_IN), head);
  // The status line, two fields and the blank line.
  EXPECT_EQ(whole_head_lines(t.rec), 4u);
  EXPECT_EQ(t.request, joined(t.rec, MIRVOINFO_HEADER_OUT));
  EXPECT_EQ(t.request.rfind("GET /c?x=1 HTTP/1.1\r\nHost: 127.0.0.1:", 0), 0u);
  // The last chunk ended the transfer; the server was still holding on.
  EXPECT_TRUE(t.client_closed_first);
  EXPECT_EQ(last_info(t.rec), "Transfer complete: HTTP status 200, 7 body bytes\n");
}

TEST(Transfer, OneByteAtATime) {
  // Interim head, folded field, chunks with extensions and a trailer, each
  // byte its own write: head lines still come whole, the data as received.
  std::string head = "HTTP/1.1 103 Early Hints\r\nLink: </s>\r\n\r\n"
                     "HTTP/1.1 200 OK\r\nX-Folded: a\r\n b\r\nTransfer-Encoding: chunked\r\n\r\n";
  std::string chunks = "003;e=\"v\"\r\nabc\r\n1\r\nd\r\n0\r\nT: 1\r\n\r\n";
  server_script script;
  // Each string is built as one copy of c.
  for (char c : head + chunks)
    script.pieces.emplace_back(1, c);
  script.pause_ms = 1;
  // The connection stays open, so the end has to be recognized from the blank line after the
  // trailer and not from a close.
  script.hold_open = true;
  transfer_result t = serve_and_transfer(script);
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  // The size "003" has leading zeros and a quoted extension and still means three bytes; the chunk
  // of 1 adds the "d".
  EXPECT_EQ(t.rec.body, "abcd");
  EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_IN), head);
  EXPECT_EQ(joined(t.rec, MIRVOINFO_DATA_IN), chunks);
  // Three lines of the interim head and five of the final one, each blank line included. The
  // folded field counts as two, because its continuation is traced as a line of its own.
  EXPECT_EQ(whole_head_lines(t.rec), 8u);
}

TEST(Transfer, BytesPastTheLengthAreLeftOut) {
  server_script script;
  // All in one piece, so the surplus is likely to arrive along with the body: the length announces
  // 5 of the 10 bytes after the head.
  script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"};
  script.hold_open = true;
  transfer_result t = serve_and_transfer(script);
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  EXPECT_EQ(t.rec.body, "hello");
  // The surplus is left out of the trace as well as the body, and a text reports its size.
  EXPECT_EQ(joined(t.rec, MIRVOINFO_DATA_IN), "hello");
  EXPECT_NE(joined(t.rec, MIRVOINFO_TEXT).find("Ignored 5 bytes after the end of the response\n"),
            std::string::npos);
  EXPECT_EQ(last_info(t.rec), "Transfer complete: HTTP status 200, 5 body bytes\n");
}

TEST(Transfer, InfoTextsSayWhatHappens) {
  server_script script;
  // A 204 has no body by the rules of HTTP, so the transfer has to finish at the blank line
  // although no length is given and the server holds the connection open.
  script.pieces = {"HTTP/1.1 204 No Content\r\n\r\n"};
  script.hold_open = true;
  transfer_result t = serve_and_transfer(script);
  EXPECT_EQ(t.code, MIRVOE_OK);
  std::vector<std::string> infos;
  for (const block &b : t.rec.blocks)
    if (b.type == MIRVOINFO_TEXT)
      infos.push_back(b.bytes);
  // ASSERT, because the checks below index the vector up to 3.
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[0].rfind("Resolving 127.0.0.1 port ", 0), 0u);
  EXPECT_EQ(infos[1].rfind("Connecting to 127.0.0.1 port ", 0), 0u);
  EXPECT_EQ(infos[2].rfind("Connected to 127.0.0.1 port ", 0), 0u);
  EXPECT_EQ(infos[3], "Transfer complete: HTTP status 204, 0 body bytes\n");
  EXPECT_TRUE(t.client_closed_first);
}

// The debug callback is installed all the same; verbose alone decides whether it is called. The
// body handler does not depend on it.
TEST(Transfer, VerboseOffCallsNothing) {
  loopback_server server;
  ASSERT_TRUE(server_listen(&server));
  server_script script;
  script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"};
  server_start(&server, script);
  transfer_result t = transfer("127.0.0.1:" + std::to_string(server.port), 5000, false);
  server_join(&server);
  EXPECT_EQ(t.code, MIRVOE_OK);
  EXPECT_TRUE(t.rec.blocks.empty());
  EXPECT_EQ(t.rec.body, "hi");
}

TEST(Transfer, Ipv6Loopback) {
  loopback_server probe;
  if (!server_listen(&probe, true))
    GTEST_SKIP() << "no IPv6 loopback here";
  tsock_close(probe.listen_fd);
  server_script script;
  script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nsix"};
  transfer_result t = serve_and_transfer(script, "/", 5000, true);
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  EXPECT_EQ(t.rec.body, "six");
  // The Host field keeps the brackets, without which the port could not be told from the address.
  EXPECT_NE(t.request.find("\r\nHost: [::1]:"), std::string::npos);
}

TEST(Transfer, ResolvesLocalhost) {
  loopback_server server;
  ASSERT_TRUE(server_listen(&server));
  server_script script;
  script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"};
  server_start(&server, script);
  transfer_result t = transfer("http://localhost:" + std::to_string(server.port) + "/");
  server_join(&server);
  // localhost may resolve to ::1 first, where nothing listens; then 127.0.0.1.
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  EXPECT_EQ(t.rec.body, "ok");
}

// last_info is the whole text of the last message, newline included, and is compared in full.
struct failure_case {
  const char *name;
  server_script script;
  MIRVOcode code;
  const char *last_info;
};

// Cases show as their names in test listings.
void PrintTo(const failure_case &c, std::ostream *os) {
  *os << c.name;
}

class TransferFails : public testing::TestWithParam<failure_case> {};

TEST_P(TransferFails, WithCodeAndMessage) {
  const failure_case &c = GetParam();
  // Only the stalls wait out the idle limit; the other cases get a limit a
  // busy machine (a wine process on two loaded cores) cannot reach by chance.
  long idle_ms = c.code == MIRVOE_TIMEOUT ? 300 : 10000;
  transfer_result t = serve_and_transfer(c.script, "/", idle_ms);
  EXPECT_EQ(t.code, c.code);
  EXPECT_EQ(last_info(t.rec), c.last_info);
}

// Without hold the server closes after the last piece; with it, the connection stays open and the
// client has to end the transfer.
server_script answer(std::vector<std::string> pieces, bool hold = false) {
  server_script s;
  s.pieces = std::move(pieces);
  s.hold_open = hold;
  return s;
}

// Where the bytes themselves are at fault, as in BadChunk and HugeHead, the server holds on, so
// that the error cannot be the result of a close. StallsInBody and ClosedInBody send the same 3 of
// 10 bytes and differ in hold alone, which turns MIRVOE_TIMEOUT into MIRVOE_PARTIAL.
INSTANTIATE_TEST_SUITE_P(
    Loopback, TransferFails,
    testing::Values(
        failure_case{"ClosedUnanswered", server_script{.close_unanswered = true}, MIRVOE_PARTIAL,
                     "Stopped: connection closed before any response\n"},
        failure_case{"Stalls", server_script{.stall = true}, MIRVOE_TIMEOUT,
                     "Stopped: nothing received for 300 ms\n"},
        failure_case{"StallsInBody",
                     answer({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, true),
                     MIRVOE_TIMEOUT, "Stopped: nothing received for 300 ms\n"},
        failure_case{"Garbled", answer({"SSH-2.0-nonsense\r\n\r\n"}), MIRVOE_BAD_RESPONSE,
                     "Stopped: malformed status line\n"},
        failure_case{"BadChunk",
                     answer({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n"}, true),
                     MIRVOE_BAD_RESPONSE, "Stopped: malformed chunk size\n"},
        failure_case{"HugeHead",
                     answer({"HTTP/1.1 200 OK\r\nX: " + std::string(100000, 'h')}, true),
                     MIRVOE_HEAD_TOO_LARGE, "Stopped: response head larger than 65536 bytes\n"},
        failure_case{"ClosedInBody", answer({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}),
                     MIRVOE_PARTIAL, "Stopped: connection closed before the end of the body\n"}),
    [](const testing::TestParamInfo<failure_case> &info) { return std::string(info.param.name); });

TEST(Transfer, HeadLineItStoppedInIsTraced) {
  // Cut, stalled, past the limit: the trace still shows every byte of the
  // head that came, the unfinished line last.
  std::string head = "HTTP/1.1 200 OK\r\nContent-Le";
  // Has no line end after the field begins, so the limit is met inside an unfinished line. The
  // trace is expected to stop at exactly 65536 bytes.
  std::string huge = "HTTP/1.1 200 OK\r\nX: " + std::string(100000, 'h');
  const struct {
    const char *name;
    server_script script;
    std::string traced;
    const char *last_info;
    long idle_ms; // short only where the stall is the case
  } cases[] = {
      {"cut", answer({head}), head, "Stopped: connection closed inside the response head\n", 10000},
      {"stalled", answer({head}, true), head, "Stopped: nothing received for 300 ms\n", 300},
      {"interim then cut", answer({"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 2"}),
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 2",
       "Stopped: connection closed inside the response head\n", 10000},
      {"too large", answer({huge}, true), huge.substr(0, 65536),
       "Stopped: response head larger than 65536 bytes\n", 10000},
  };
  for (const auto &c : cases) {
    transfer_result t = serve_and_transfer(c.script, "/", c.idle_ms);
    EXPECT_NE(t.code, MIRVOE_OK) << c.name;
    // Compared inside EXPECT_TRUE, so that a failure prints the case's name and not two strings of
    // up to 65536 bytes.
    EXPECT_TRUE(joined(t.rec, MIRVOINFO_HEADER_IN) == c.traced) << c.name;
    EXPECT_EQ(last_info(t.rec), c.last_info) << c.name;
  }
}

TEST(Transfer, HeadThatTricklesEndsAtTheHeadTimeout) {
  // Never silent for the idle timeout, but the head is not done in time:
  // the transfer ends at the head timeout with what came of the head traced.
  std::string head = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(200, 's') + "\r\n\r\n";
  // The head is 17 + 8 + 200 + 4 = 229 bytes, so at 10 ms apart it needs over two seconds, well
  // past the 500 ms allowed.
  server_script script{.pieces = bytewise(head), .pause_ms = 10};
  // The idle limit of 2000 ms is far longer than the pauses, which leaves the head timeout to end
  // the transfer.
  transfer_result t = serve_and_transfer(script, "/", 2000, false, 500);
  EXPECT_EQ(t.code, MIRVOE_TIMEOUT);
  EXPECT_EQ(last_info(t.rec), "Stopped: no complete response head within the head timeout of "
                              "500 ms\n");
  std::string traced = joined(t.rec, MIRVOINFO_HEADER_IN);
  // The status line with its CRLF is 17 bytes, so more than that shows that the unfinished second
  // line was traced too.
  EXPECT_GT(traced.size(), 17u);
  EXPECT_LT(traced.size(), head.size());
  // What was traced must be the beginning of the head, unchanged and without gaps.
  EXPECT_EQ(head.rfind(traced, 0), 0u) << traced;
}

TEST(Transfer, SlowBodyIsLawful) {
  // The body trickles for longer than the head timeout, never silent for
  // the idle timeout: it completes.
  std::string body(60, 'b');
  // 60 bytes at 10 ms apart take about 600 ms, three times the head timeout of 200 ms set below.
  server_script script{.pieces = bytewise(body), .pause_ms = 10};
  // The head goes in front as a single piece, so it is complete at once and the slowness lies in
  // the body alone.
  script.pieces.insert(script.pieces.begin(), "HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n");
  transfer_result t = serve_and_transfer(script, "/", 2000, false, 200);
  EXPECT_EQ(t.code, MIRVOE_OK) << last_info(t.rec);
  EXPECT_EQ(t.rec.body, body);
}

// Builds its own handle because transfer always installs keep_body. No write data is set, as
// refuse_body ignores its pointer.
TEST(Transfer, BodyHandlerRefusalStops) {
  loopback_server server;
  ASSERT_TRUE(server_listen(&server));
  server_start(&server, answer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"}));
  recorder rec;
  MIRVO *h = mirvo_easy_init();
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(h, MIRVOOPT_WRITEFUNCTION, refuse_body);
  std::string url = "127.0.0.1:" + std::to_string(server.port);
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  EXPECT_EQ(mirvo_easy_perform(h), MIRVOE_WRITE);
  mirvo_easy_cleanup(h);
  server_join(&server);
  EXPECT_EQ(last_info(rec), "Stopped: the body could not be written\n");
}

TEST(Transfer, ConnectThatHangsEndsAtTheConnectTimeout) {
  full_listener listener;
  ASSERT_TRUE(full_listener_open(&listener));
  std::string port = std::to_string(listener.port);
  // The connect limit of 300 ms is well under the idle limit of 5000 ms, so the time allowed for
  // connecting is what runs out.
  transfer_result t = transfer("127.0.0.1:" + port + "/", 5000, true, 300);
  full_listener_close(&listener);
  EXPECT_EQ(t.code, MIRVOE_TIMEOUT);
  std::string text = joined(t.rec, MIRVOINFO_TEXT);
  // The failure of the single address is reported first; the last message then sums up that no
  // address was left.
  EXPECT_NE(text.find("Connection to 127.0.0.1 port " + port + " failed: timed out\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(last_info(t.rec), "Stopped: no connection to the server\n");
  EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_OUT), "");
}

// Records, and once connected shuts the client's own sending side: the
// request then meets a broken pipe. userp is a recorder whose body field
// holds the server's port.
int record_then_shut(MIRVO *h, mirvo_infotype type, char *data, size_t size, void *userp) {
  recorder *rec = static_cast<recorder *>(userp);
  record(h, type, data, size, rec);
  // The prefix "Connected to " does not match the earlier "Connecting to" text, so the socket is
  // shut once it is connected and before the request is written.
  if (type == MIRVOINFO_TEXT && std::string(data, size).rfind("Connected to ", 0) == 0)
    tsock_shutdown_send(client_socket_to(std::stoi(rec->body)));
  return 0;
}

TEST(Transfer, RequestThatCouldNotBeSentIsNotTraced) {
  loopback_server server;
  ASSERT_TRUE(server_listen(&server));
  server_start(&server, server_script{.close_unanswered = true});
  recorder rec;
  // Must be in place before the transfer, as the callback reads the port from here. No body
  // handler that writes to rec is set, so the field keeps the port.
  rec.body = std::to_string(server.port);
  MIRVO *h = mirvo_easy_init();
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record_then_shut);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  std::string url = "127.0.0.1:" + rec.body + "/";
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  EXPECT_EQ(mirvo_easy_perform(h), MIRVOE_SEND);
  mirvo_easy_cleanup(h);
  server_join(&server);
  // The system's words for this error differ between platforms, so they are looked up and not
  // spelled out.
  EXPECT_EQ(last_info(rec),
            "Stopped: sending the request failed: " + tsock_error_text(TSOCK_SHUT_SEND) + "\n");
  EXPECT_EQ(server.request, "");
  EXPECT_EQ(joined(rec, MIRVOINFO_HEADER_OUT), "");
}

TEST(Transfer, RefusedBeforeAnyTraffic) {
  // In order: two schemes that are not supported, a port above the largest possible 65535, and a
  // well-formed address on which nothing listens. Each has its own message, and none may trace a
  // request.
  const struct {
    std::string url;
    MIRVOcode code;
    const char *info;
  } cases[] = {
      {"ftp://127.0.0.1/", MIRVOE_UNSUPPORTED_SCHEME,
       "Stopped: scheme \"ftp\" not supported, only http and https\n"},
      {"gopher://127.0.0.1/", MIRVOE_UNSUPPORTED_SCHEME,
       "Stopped: scheme \"gopher\" not supported, only http and https\n"},
      {"127.0.0.1:99999/", MIRVOE_BAD_URL, "Stopped: malformed URL\n"},
      {"127.0.0.1:" + std::to_string(unused_port()) + "/", MIRVOE_CONNECT,
       "Stopped: no connection to the server\n"},
  };
  for (const auto &c : cases) {
    transfer_result t = transfer(c.url);
    EXPECT_EQ(t.code, c.code) << c.url;
    EXPECT_EQ(last_info(t.rec), c.info) << c.url;
    EXPECT_EQ(joined(t.rec, MIRVOINFO_HEADER_OUT), "") << c.url;
  }
  // A name that cannot exist; the resolver's own words follow.
  transfer_result t = transfer("http://nosuch.invalid/");
  EXPECT_EQ(t.code, MIRVOE_RESOLVE);
  // The resolver's wording depends on the system, so the check ends where it begins.
  EXPECT_EQ(last_info(t.rec).rfind("Stopped: could not resolve nosuch.invalid: ", 0), 0u)
      << last_info(t.rec);
  // A handle without a URL must fail with a message of its own, and its callback still has to hear
  // of it.
  MIRVO *h = mirvo_easy_init();
  recorder rec;
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  EXPECT_EQ(mirvo_easy_perform(h), MIRVOE_BAD_ARGUMENT);
  EXPECT_EQ(last_info(rec), "Stopped: no URL set\n");
  // An option number the library does not know is refused and not ignored.
  EXPECT_EQ(mirvo_easy_setopt(h, 999, 0L), MIRVOE_BAD_ARGUMENT);
  mirvo_easy_cleanup(h);
  // A null handle has no callback to report to, so the code is the one sign of the error.
  EXPECT_EQ(mirvo_easy_perform(nullptr), MIRVOE_BAD_ARGUMENT);
}

} // namespace
