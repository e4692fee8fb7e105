// The program in a build without TLS: an https URL ends at once with the
// reason and status 1.
#include <gtest/gtest.h>

#include <string>

#include "program_support.h"

namespace {

TEST(ProgramWithoutTls, HttpsEndsWithTheReason) {
  kit_test::run_result r = run_debug("https://127.0.0.1:1/");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "== Info: Stopped: https is not supported: this build of mirvo has no TLS\n");
}

} // namespace
