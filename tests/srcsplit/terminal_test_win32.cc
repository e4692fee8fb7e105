// The terminal tests of the POSIX build (terminal_test.cc) type lines into a
// pseudo-terminal; a Windows console is not one, so they skip here, by name.
#include <gtest/gtest.h>

namespace {

constexpr const char *no_pty = "Windows has no pseudo-terminal to type lines into";

TEST(Terminal, TypedLineIsWrittenBeforeTheNextOne) {
  GTEST_SKIP() << no_pty;
}

TEST(Terminal, EndOfInputAfterAPartialLine) {
  GTEST_SKIP() << no_pty;
}

} // namespace
