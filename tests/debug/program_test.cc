// The program end to end over loopback: a scripted server in a thread, a
// real server nobody here wrote (Python's http.server), and the error
// paths. The trace's blocks must be exact slices of the bytes on the wire.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "loopback_server.h"
#include "program_support.h"
#include "run_program.h"
#include "test_body.h"
#include "test_socket.h"
#include "trace_blocks.h"
#include "whole_file.h"

namespace {

// What one exchange leaves behind. client_closed_first tells a program that found the body's end
// by its framing from one that waited for the server's close.
struct served {
  kit_test::run_result run;
  std::string request;
  bool client_closed_first;
};

// Plays script to one run of the program at path. The server listens before the run because its
// port goes into the URL, and it answers from its own thread because run_debug returns only with
// the finished run's result.
served serve_and_run(const server_script &script, const std::string &path) {
  loopback_server server;
  // EXPECT, not ASSERT: gtest's fatal checks return without a value, so they do not compile in a
  // function that returns one.
  EXPECT_TRUE(server_listen(&server));
  server_start(&server, script);
  served s;
  s.run = run_debug("127.0.0.1:" + std::to_string(server.port) + path);
  // The server's thread may write its fields until it is joined, so they are copied only
  // afterwards.
  server_join(&server);
  s.request = server.request;
  s.client_closed_first = server.client_closed_first;
  return s;
}

// The script's pieces as one string, in the form check_trace takes for the received bytes. Where
// the pieces were cut must not matter to the trace. A script without pieces gives an empty string.
std::string all_pieces(const server_script &script) {
  std::string s;
  for (auto &p : script.pieces)
    s += p;
  return s;
}

TEST(Program, WholeTraceOfOneExchange) {
  // Every line, in order: the same on every system for the same exchange.
  server_script script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nab\r\ncd\x7f"},
                       .hold_open = true};
  served s = serve_and_run(script, "/x");
  ASSERT_NE(s.request.find("127.0.0.1:"), std::string::npos) << s.run.err;
  std::string port = s.request.substr(s.request.find("127.0.0.1:") + 10);
  port = port.substr(0, port.find('\r'));
  std::string request = "GET /x HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                        "\r\nUser-Agent: mirvo/0.1\r\nAccept: */*\r\n\r\n";
  EXPECT_EQ(s.request, request);
  // The request's rows start where its lines do: the Host line's length
  // depends on the port's digits.
  size_t agent = 35 + port.size(), accept = agent + 23, end = accept + 13;
  char request_dump[256];
  // The 35 above is 17 bytes of request line and 18 of Host line without the port. With a
  // five-digit port the rows start at 40, 63 and 76, printed as 0028, 003f and 004c, and the
  // request is 78 bytes (0x4e).
  snprintf(request_dump, sizeof request_dump,
           "=> Send header, %zu bytes (0x%zx)\n0000: GET /x HTTP/1.1\n0011: Host: 127.0.0.1:%s\n"
           "%04zx: User-Agent: mirvo/0.1\n%04zx: Accept: */*\n%04zx: \n",
           request.size(), request.size(), port.c_str(), agent, accept, end);
  // The 7 body bytes make two rows: the CR LF at offset 2 ends the first, so the second starts at
  // 4. The byte 0x7f is written as it is, while the bytes below 0x20 in the garbled response of a
  // later test become dots.
  EXPECT_EQ(s.run.err, "== Info: Resolving 127.0.0.1 port " + port +
                           "\n== Info: Connecting to 127.0.0.1 port " + port +
                           "\n== Info: Connected to 127.0.0.1 port " + port + "\n" + request_dump +
                           "<= Recv header, 17 bytes (0x11)\n"
                           "0000: HTTP/1.1 200 OK\n"
                           "<= Recv header, 19 bytes (0x13)\n"
                           "0000: Content-Length: 7\n"
                           "<= Recv header, 2 bytes (0x2)\n"
                           "0000: \n"
                           "<= Recv data, 7 bytes (0x7)\n"
                           "0000: ab\n"
                           "0004: cd\x7f\n"
                           "== Info: Transfer complete: HTTP status 200, 7 body bytes\n");
  EXPECT_EQ(s.run.out, "ab\r\ncd\x7f");
  EXPECT_EQ(s.run.status, 0);
}

TEST(Program, LengthFramedBodyOnKeptAliveConnection) {
  std::string body = mixed_body();
  // The X-Mixed value holds bytes above 0x7f and a tab, so the trace of a header is checked with
  // more than plain text.
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                     "X-Mixed: a\x80\xff\tb\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n";
  server_script script;
  std::string all = head + body;
  // The first cut falls 3 bytes into the Content-Type line, after the 17 bytes of status line, and
  // the second at byte 30000, inside the body. substr throws when its start is past the end, so
  // head and body together must have at least 30000 bytes.
  script.pieces = {all.substr(0, 20), all.substr(20, 29980), all.substr(30000)};
  // With the connection held open no close marks the end, so the program has to stop by counting
  // Content-Length bytes.
  script.hold_open = true;
  served s = serve_and_run(script, "/some/path?q=1");
  EXPECT_EQ(s.run.status, 0);
  // Compared inside EXPECT_TRUE so that a mismatch prints two sizes instead of the whole binary
  // body.
  EXPECT_TRUE(s.run.out == body) << "stdout " << s.run.out.size() << " bytes, body " << body.size();
  EXPECT_EQ(check_trace(s.run.err, s.request, all), "");
  EXPECT_EQ(s.request.rfind("GET /some/path?q=1 HTTP/1.1\r\nHost: 127.0.0.1:", 0), 0u);
  EXPECT_TRUE(s.client_closed_first) << "the program waited for the server to close";
  // The trace starts with the library's first message and ends with its last.
  EXPECT_EQ(s.run.err.rfind("== Info: Resolving 127.0.0.1 port ", 0), 0u);
  std::string tail = "== Info: Transfer complete: HTTP status 200, " + std::to_string(body.size()) +
                     " body bytes\n";
  EXPECT_EQ(s.run.err.substr(s.run.err.size() - tail.size()), tail);
  // The 17 bytes count the line's CR LF, which the row itself does not show; the blank line that
  // ends the head is likewise 2 bytes and an empty row.
  EXPECT_NE(s.run.err.find("<= Recv header, 17 bytes (0x11)\n0000: HTTP/1.1 200 OK\n"),
            std::string::npos);
  EXPECT_NE(s.run.err.find("<= Recv header, 2 bytes (0x2)\n0000: \n"), std::string::npos);
}

TEST(Program, ChunkedAndCloseFramedBodies) {
  std::string body = mixed_body();
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunks of 5000 bytes, each headed by its size in hex: 5000 gives "1388". The last may be
  // shorter but never empty, which matters because a chunk of size 0 would end the body early.
  for (size_t at = 0; at < body.size(); at += 5000) {
    std::string part = body.substr(at, 5000);
    char size[32];
    snprintf(size, sizeof size, "%zx\r\n", part.size());
    chunked += size + part + "\r\n";
  }
  // The chunk of size 0, then the empty line that closes the trailer section.
  chunked += "0\r\n\r\n";
  // Neither a length nor a coding, so only the server's close ends this body.
  std::string closed = "HTTP/1.0 200 OK\r\n\r\n" + body;
  for (const std::string &response : {chunked, closed}) {
    server_script script;
    script.pieces = {response.substr(0, 100), response.substr(100)};
    script.hold_open = &response == &chunked;
    served s = serve_and_run(script, "/");
    EXPECT_EQ(s.run.status, 0);
    EXPECT_TRUE(s.run.out == body)
        << "stdout " << s.run.out.size() << " bytes, body " << body.size();
    // The trace is held against the response as sent, so the chunk size lines must appear in it
    // although they are absent from standard output.
    EXPECT_EQ(check_trace(s.run.err, s.request, response), "");
  }
}

// Empty elements in the list of codings, or a second field with no value, must not hide that
// chunked is the last coding. Were it missed, the size lines would land in the output instead of
// plain "abc".
TEST(Program, EmptyCodingElementsKeepChunkedFraming) {
  // The body ends at its last chunk whether or not the server closes.
  const char *fields[] = {
      "Transfer-Encoding: chunked, \r\n",
      "Transfer-Encoding: chunked,\r\n",
      "Transfer-Encoding:  chunked , , \r\n",
      "Transfer-Encoding: chunked\r\nTransfer-Encoding:\r\n",
  };
  for (const char *field : fields) {
    // Held open, the run can complete only through the chunk of size 0; closed, the same response
    // must give the same result.
    for (bool hold_open : {true, false}) {
      std::string response =
          std::string("HTTP/1.1 200 OK\r\n") + field + "\r\n3\r\nabc\r\n0\r\n\r\n";
      server_script script{.pieces = {response}, .hold_open = hold_open};
      served s = serve_and_run(script, "/");
      EXPECT_EQ(s.run.status, 0) << field << s.run.err;
      EXPECT_EQ(s.run.out, "abc") << field;
      EXPECT_EQ(check_trace(s.run.err, s.request, response), "") << field;
      EXPECT_NE(s.run.err.find("== Info: Transfer complete: HTTP status 200, 3 body bytes\n"),
                std::string::npos)
          << field;
      // Without hold_open the server may well close first, so the order of closing says nothing
      // there.
      if (hold_open) {
        EXPECT_TRUE(s.client_closed_first) << field << ": waited for the server to close";
      }
    }
  }
}

TEST(Program, UnaskedProtocolSwitchFails) {
  std::string head = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n"
                     "Connection: Upgrade\r\n\r\n";
  // The second piece stands for the new protocol's bytes. They follow a head that ends the HTTP
  // exchange, so none of them may reach standard output as a body.
  server_script script{.pieces = {head, "\x01\x01\x12\x04 other protocol"}, .hold_open = true};
  served s = serve_and_run(script, "/");
  EXPECT_EQ(s.run.status, 1) << s.run.err;
  EXPECT_EQ(s.run.out, "");
  EXPECT_TRUE(s.client_closed_first);
  EXPECT_NE(s.run.err.find("0000: HTTP/1.1 101 Switching Protocols\n"), std::string::npos);
  std::string last = "== Info: Stopped: status 101 switches protocols, but no switch was asked "
                     "for\n";
  // Needed before the subtraction: with a trace shorter than last, the unsigned difference would
  // wrap around and substr would throw instead of the test failing with a message.
  ASSERT_GE(s.run.err.size(), last.size());
  EXPECT_EQ(s.run.err.substr(s.run.err.size() - last.size()), last);
  EXPECT_EQ(s.run.err.find("Transfer complete"), std::string::npos);
}

TEST(Program, AgainstPythonHttpServer) {
  std::string why;
  // An empty why means that python3 itself is missing, which goes through the macro for missing
  // tools; a reason given in why is a plain skip.
  if (!python_available(&why)) {
    if (why.empty())
      KIT_SKIP_WITHOUT_TOOL("python3 with http.server is not available");
    GTEST_SKIP() << why;
  }
  std::string dir = kit_test::make_temp_dir();
  std::string body = mixed_body();
  ASSERT_TRUE(kit_test::write_file(dir + "/mixed.bin", body));
  web_server server;
  bool up = start_python(dir, &server);
  // The folder is removed ahead of the ASSERT, which returns from the test on failure and would
  // leave it behind.
  if (!up)
    kit_test::remove_tree(dir);
  ASSERT_TRUE(up);
  kit_test::run_result ok = run_debug("127.0.0.1:" + std::to_string(server.port) + "/mixed.bin");
  kit_test::run_result missing = run_debug("127.0.0.1:" + std::to_string(server.port) + "/nope");
  // Both runs are over, so the server and the folder go before any check; a failing ASSERT below
  // can then leave neither behind.
  stop_web_server(&server);
  kit_test::remove_tree(dir);

  EXPECT_EQ(ok.status, 0);
  EXPECT_TRUE(ok.out == body) << "stdout " << ok.out.size() << " bytes, body " << body.size();
  std::vector<trace_piece> pieces;
  // check_trace needs every received byte, and the head that Python writes is not known in full
  // here. So the trace is split, and only its body blocks are compared byte for byte.
  ASSERT_TRUE(split_trace(ok.err, &pieces));
  // The body blocks are consecutive slices of the file, dumped exactly.
  std::string data_blocks;
  size_t at = 0;
  // at is the number of body bytes already matched. Each block is compared with a fresh dump of
  // the next p.size bytes of the file, so a gap, a repeat or a wrong order shows up as a different
  // text.
  for (const trace_piece &p : pieces)
    if (p.title == "<= Recv data") {
      EXPECT_EQ(p.text, dump_text("<= Recv data", body.substr(at, p.size)));
      at += p.size;
    }
  // Catches a trace that stops early, which the comparisons in the loop would let pass.
  EXPECT_EQ(at, body.size());
  EXPECT_NE(ok.err.find("0000: HTTP/1.0 200 OK\n"), std::string::npos);
  EXPECT_NE(ok.err.find("0000: Content-Length: " + std::to_string(body.size()) + "\n"),
            std::string::npos);
  // A 404 is a completed transfer.
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.err.find("0000: HTTP/1.0 404 File not found\n"), std::string::npos);
  EXPECT_NE(missing.err.find("== Info: Transfer complete: HTTP status 404"), std::string::npos);
}

// Each way a response can break off or contradict itself ends with status 1 and its own reason as
// the last line, after a dump of what had arrived. An unfinished line is dumped too: "Content-Le"
// is shown as a header of 10 bytes.
TEST(Program, FailedTransfersExitOneWithTheirTrace) {
  struct {
    const char *name;
    server_script script;
    // The expected end of the trace, not all of it. In the garbled case the 14 bytes are 3 control
    // bytes, 9 of text and the CR LF, and each control byte is shown as a dot.
    const char *last;
  } cases[] = {
      {"closed unanswered", server_script{.close_unanswered = true},
       "== Info: Stopped: connection closed before any response\n"},
      {"garbled", server_script{.pieces = {"\x16\x03\x01 not http\r\n"}},
       "<= Recv header, 14 bytes (0xe)\n0000: ... not http\n"
       "== Info: Stopped: malformed status line\n"},
      {"cut in the head", server_script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Le"}},
       "<= Recv header, 10 bytes (0xa)\n0000: Content-Le\n"
       "== Info: Stopped: connection closed inside the response head\n"},
      {"cut short", server_script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}},
       "<= Recv data, 3 bytes (0x3)\n0000: abc\n"
       "== Info: Stopped: connection closed before the end of the body\n"},
      {"chunked in HTTP/1.0",
       server_script{.pieces = {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}},
       "<= Recv header, 2 bytes (0x2)\n0000: \n"
       "== Info: Stopped: Transfer-Encoding in an HTTP/1.0 response, whose framing cannot be "
       "trusted\n"},
      {"length beside chunked",
       server_script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n"}},
       "<= Recv header, 2 bytes (0x2)\n0000: \n"
       "== Info: Stopped: both Content-Length and Transfer-Encoding, so the body's end is "
       "ambiguous\n"},
  };
  for (const auto &c : cases) {
    served s = serve_and_run(c.script, "/");
    EXPECT_EQ(s.run.status, 1) << c.name;
    std::string last = c.last;
    ASSERT_GE(s.run.err.size(), last.size()) << c.name;
    EXPECT_EQ(s.run.err.substr(s.run.err.size() - last.size()), last) << c.name;
    // A failed transfer still accounts for every byte: the blocks must cover the request and all
    // that the script sent, which is nothing for the server that closes unanswered.
    EXPECT_EQ(check_trace(s.run.err, s.request, all_pieces(c.script)), "") << c.name;
  }
  // Closed before the request is read: a reset or a close, a failure either way.
  served at_once = serve_and_run(server_script{.close_at_once = true}, "/");
  EXPECT_EQ(at_once.run.status, 1);
  EXPECT_NE(at_once.run.err.find("== Info: Stopped: "), std::string::npos);
  // A port without a listener: the connection is refused, and the trace must carry the socket
  // layer's own text for that error.
  kit_test::run_result none = run_debug("127.0.0.1:" + std::to_string(unused_port()) + "/");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find(" failed: " + tsock_error_text(TSOCK_REFUSED) + "\n"), std::string::npos)
      << none.err;
  kit_test::run_result scheme = run_debug("ftp://127.0.0.1/");
  EXPECT_EQ(scheme.status, 1);
  // The whole trace is this one line, so the scheme is turned down before any resolving or
  // connecting is reported.
  EXPECT_EQ(scheme.err, "== Info: Stopped: scheme \"ftp\" not supported, only http and https\n");
}

TEST(Program, BodyThatCannotBeWrittenFails) {
  // A small body stays in the stream's buffer until the last flush, which
  // comes before the verdict: the trace gives one verdict, the true one.
  for (kit_test::stream_mode mode :
       {kit_test::stream_mode::dev_full, kit_test::stream_mode::closed}) {
    loopback_server server;
    ASSERT_TRUE(server_listen(&server));
    server_start(&server,
                 server_script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"}});
    // mode replaces standard output only; standard error stays readable, and the verdict is looked
    // for there.
    kit_test::run_result r = run_debug("127.0.0.1:" + std::to_string(server.port) + "/", mode);
    server_join(&server);
    EXPECT_EQ(r.status, 1);
    std::string last = "== Info: Stopped: the body could not be written\n";
    ASSERT_GE(r.err.size(), last.size());
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
    // The transfer itself did succeed, so a verdict given before the flush would show here as a
    // second, contradicting line.
    EXPECT_EQ(r.err.find("Transfer complete"), std::string::npos) << r.err;
  }
}

TEST(Program, ReaderOfTheBodyThatHasGoneIsAFailedWriteNotASignal) {
  // As in "debug | head -c 0". A body that stays in the stream's buffer fails at the
  // flush, a longer one in the write.
  for (size_t size : {static_cast<size_t>(2), static_cast<size_t>(200000)}) {
    // The 2 bytes fit in the stream's buffer, while 200000 exceed it and reach the broken pipe
    // while the body is still being written.
    std::string body(size, 'b');
    std::string response =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body;
    loopback_server server;
    ASSERT_TRUE(server_listen(&server));
    server_start(&server, server_script{.pieces = {response}, .hold_open = true});
    kit_test::run_result r = run_debug("127.0.0.1:" + std::to_string(server.port) + "/",
                                       kit_test::stream_mode::reader_gone);
    server_join(&server);
    // Left to its default action, SIGPIPE would end the process at the write: signal would be set
    // and the last line of the trace never written.
    EXPECT_EQ(r.signal, 0) << size;
    EXPECT_EQ(r.status, 1) << size;
    std::string last = "== Info: Stopped: the body could not be written\n";
    ASSERT_GE(r.err.size(), last.size()) << size;
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last) << size;
    // What was received before the write failed is in the trace.
    EXPECT_NE(r.err.find("<= Recv data, "), std::string::npos) << size;
  }
}

TEST(Program, TraceThatCannotBeWrittenFailsTheRun) {
  // Standard error on a full device, closed, or a pipe whose reader has
  // gone (as in "debug 2>&1 >/dev/null | head -c10" once head is done): the
  // transfer still runs to its end, its body reaches standard output, and
  // the run fails without dying of SIGPIPE.
  const struct {
    const char *name;
    kit_test::stream_mode mode;
  } cases[] = {
      {"full", kit_test::stream_mode::dev_full},
      {"closed", kit_test::stream_mode::closed},
      {"reader gone", kit_test::stream_mode::reader_gone},
  };
  for (const auto &c : cases) {
    std::string program = kit_test::program_path("debug_at_url");
    // run_debug has no parameter for standard error, so the request is built here. argv follows
    // once the server listens and its port is known, with the program's own path first.
    kit_test::run_request request = {.program = program, .err = c.mode};
    loopback_server server;
    ASSERT_TRUE(server_listen(&server));
    server_start(&server,
                 server_script{.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"}});
    request.argv = {program, "127.0.0.1:" + std::to_string(server.port) + "/"};
    kit_test::run_result r = kit_test::run_program(request);
    server_join(&server);
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "hi") << c.name;
    // rfind with position 0 matches only at the very start, so this checks that the request begins
    // with this line.
    EXPECT_EQ(server.request.rfind("GET / HTTP/1.1\r\n", 0), 0u) << c.name;
  }
}

TEST(Program, ClosedStandardStreamsStayOffTheConnection) {
  // A closed standard descriptor is the lowest free one, so a connection
  // could land there; the body or the trace would then go to the server.
  std::string body(100000, 'b'); // more than one stdio buffer
  std::string response =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  for (bool close_stderr : {false, true}) {
    const char *name = close_stderr ? "stderr closed" : "stdout closed";
    std::string program = kit_test::program_path("debug_at_url");
    // Just one stream is closed in each round; the other stays a pipe, so that what the program
    // wrote there can be checked.
    kit_test::run_request request = {
        .program = program,
        .out = close_stderr ? kit_test::stream_mode::pipe : kit_test::stream_mode::closed,
        .err = close_stderr ? kit_test::stream_mode::closed : kit_test::stream_mode::pipe};
    loopback_server server;
    ASSERT_TRUE(server_listen(&server));
    server_start(&server, server_script{.pieces = {response}, .hold_open = true});
    request.argv = {program, "127.0.0.1:" + std::to_string(server.port) + "/"};
    kit_test::run_result r = kit_test::run_program(request);
    server_join(&server);
    // Output that strayed into the connection would come either ahead of the request, where this
    // check sees it, or after it, where the next one does.
    EXPECT_EQ(server.request.rfind("GET / HTTP/1.1\r\n", 0), 0u) << name;
    EXPECT_EQ(server.after_request.size(), 0u) << name;
    if (close_stderr) {
      // The trace is lost, so the run fails; the body is whole all the same.
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.out == body) << "stdout " << r.out.size() << " bytes";
    } else {
      // Status 1 has another cause here: the body had nowhere to go, and the trace, still
      // readable, says so.
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("== Info: Stopped: the body could not be written\n"), std::string::npos);
    }
  }
}

TEST(Program, BuiltForAFixedUrlIgnoresArguments) {
  // The ordinary build: the URL comes from the build; 127.0.0.1:1 has no listener.
  std::string program = kit_test::program_path("debug_refused");
  kit_test::run_result plain = kit_test::run_program({.program = program});
  // The port in the arguments differs from the built-in one, so a program that heeded them would
  // name port 80 in its first line and the traces would differ.
  kit_test::run_result with_args =
      kit_test::run_program({.program = program, .argv = {program, "127.0.0.1:80", "-v"}});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out, "");
  // Only the first two lines are spelled out; the rest of the trace is covered by comparing the
  // two runs with each other.
  EXPECT_EQ(plain.err.rfind("== Info: Resolving 127.0.0.1 port 1\n"
                            "== Info: Connecting to 127.0.0.1 port 1\n",
                            0),
            0u);
  EXPECT_EQ(with_args.status, plain.status);
  EXPECT_EQ(with_args.err, plain.err);
}

} // namespace
