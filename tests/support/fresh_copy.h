// Death tests whose child must begin as a new process, before the code
// under test has touched any of its static state.
#pragma once

namespace kit_test {

// Call first in such a test; return from the test when it answers true.
//
// Natively this selects gtest's "threadsafe" death-test style, which
// re-executes the test binary for the child, and answers false. An emulated
// test binary cannot be re-executed that way (gtest's execve does not go
// through the emulator), so there the whole test is run again in a new copy
// of the binary, started through the emulator and limited to this test; in
// that copy the child is forked ("fast" style) from a process that has run
// nothing else. The copy's result is reported here, and the answer is true.
bool ran_in_fresh_copy();

} // namespace kit_test
