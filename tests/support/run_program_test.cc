// The test support on every system: a program of the build sees the argv
// asked for, and the cleanup reports what it cannot remove. Each system's
// runner has its own tests too (run_program_<system>_test.cc).
#include "run_program.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using kit_test::run_program;

// A program of this build: natively it is started directly, in a cross
// build through the emulator; either way it sees the argv asked for.
TEST(RunProgram, ProgramsOfTheBuildGetTheirArgvAsGiven) {
  auto r = run_program({.program = KIT_TEST_ECHO_PROGRAM, .argv = {"/any/name", "a b", "", "-0"}});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "/any/name\na b\n\n-0\n");
  auto plain = run_program({.program = KIT_TEST_ECHO_PROGRAM});
  EXPECT_EQ(plain.out, std::string(KIT_TEST_ECHO_PROGRAM) + "\n");
}

TEST(RunProgram, OnlyProgramsOfTheBuildGoThroughTheEmulator) {
  auto host = kit_test::command_for("/bin/sh", {"sh", "-c", ":"});
  EXPECT_EQ(host.path, "/bin/sh");
  EXPECT_EQ(host.argv, (std::vector<std::string>{"sh", "-c", ":"}));
  auto built = kit_test::command_for(KIT_TEST_ECHO_PROGRAM, {"echo"});
  if (kit_test::emulated()) {
    EXPECT_NE(built.path, KIT_TEST_ECHO_PROGRAM);
    EXPECT_EQ(built.argv.back(), KIT_TEST_ECHO_PROGRAM);
  } else {
    EXPECT_EQ(built.path, KIT_TEST_ECHO_PROGRAM);
    EXPECT_EQ(built.argv, std::vector<std::string>{"echo"});
  }
}

TEST(RemoveTree, AFolderItCannotRemoveFailsTheTest) {
  std::string dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NONFATAL_FAILURE(kit_test::remove_tree(dir + "/missing"), "cannot remove");
  kit_test::remove_tree(dir);
}
