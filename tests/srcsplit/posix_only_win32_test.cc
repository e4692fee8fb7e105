// The POSIX build's terminal tests (terminal_posix_test.cc) type lines into a
// pseudo-terminal, and its interrupted-read test (interrupted_read_posix_test.cc)
// has a signal end a read with EINTR. Windows has neither, so they skip
// here, by name.
#include <gtest/gtest.h>

namespace {

constexpr const char *no_pty = "Windows has no pseudo-terminal to type lines into";

TEST(Terminal, TypedLineIsWrittenBeforeTheNextOne) {
  GTEST_SKIP() << no_pty;
}

TEST(Terminal, EndOfInputAfterAPartialLine) {
  GTEST_SKIP() << no_pty;
}

TEST(InterruptedRead, IsTakenAgainFromAPipeAndFromATerminal) {
  GTEST_SKIP() << "Windows has no signals to interrupt a read, and no pseudo-terminal";
}

} // namespace
