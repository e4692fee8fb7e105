// The default body handler in a program of its own: the body reaches
// standard output, and a reader of it that has gone fails the transfer with
// MIRVOE_WRITE instead of ending the host with SIGPIPE.
#include <gtest/gtest.h>

#include <mirvo.h>
#include <string>

#include "loopback_server.h"
#include "run_program.h"

namespace {

kit_test::run_result transfer_in_host(kit_test::stream_mode out) {
  loopback_server server;
  EXPECT_TRUE(server_listen(&server));
  server_script script;
  script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"};
  server_start(&server, script);
  auto r = kit_test::run_program(
      {.program = MIRVO_STDOUT_HOST,
       .argv = {"stdout_host", "127.0.0.1:" + std::to_string(server.port) + "/"},
       .out = out});
  server_join(&server);
  return r;
}

TEST(StdoutBody, TheBodyGoesToStandardOutput) {
  auto r = transfer_in_host(kit_test::stream_mode::pipe);
  EXPECT_EQ(r.out, "hello");
  EXPECT_EQ(r.err, std::to_string(MIRVOE_OK) + "\n");
}

TEST(StdoutBody, AReaderThatHasGoneIsAWriteErrorNotSigpipe) {
  auto r = transfer_in_host(kit_test::stream_mode::reader_gone);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, std::to_string(MIRVOE_WRITE) + "\n");
}

} // namespace
