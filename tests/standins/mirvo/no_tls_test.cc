// A build without TLS: an https URL stops before any traffic, with a
// reason that says so.
#include <gtest/gtest.h>

#include <mirvo.h>
#include <string>

#include "loopback_server.h"
#include "recorder.h"
#include "test_socket.h"

namespace {

TEST(NoTls, HttpsStopsBeforeAnyTraffic) {
  // A listener on the port: a connection, had one been made, would wait
  // there to be accepted.
  loopback_server server;
  ASSERT_TRUE(server_listen(&server));
  std::string url = "https://127.0.0.1:" + std::to_string(server.port) + "/";
  recorder rec;
  MIRVO *h = mirvo_easy_init();
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGFUNCTION, record);
  mirvo_easy_setopt(h, MIRVOOPT_DEBUGDATA, &rec);
  mirvo_easy_setopt(h, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(h, MIRVOOPT_URL, url.c_str());
  EXPECT_EQ(mirvo_easy_perform(h), MIRVOE_UNSUPPORTED_SCHEME);
  mirvo_easy_cleanup(h);
  ASSERT_EQ(rec.blocks.size(), 1u);
  EXPECT_EQ(last_info(rec), "Stopped: https is not supported: this build of mirvo has no TLS\n");
  EXPECT_FALSE(tsock_readable(server.listen_fd, 0)) << "a connection was made";
  server_join(&server);
}

} // namespace
