// The test support on every system: a program of the build sees the argv
// asked for, a start that fails and a program that hangs are reported the
// same way everywhere, and the cleanup reports what it cannot remove. Each system's
// runner has its own tests too (run_program_<system>_test.cc).
#include "run_program.h"

#include <chrono>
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

// The program never runs: the result says so with the shell's status and
// the step that failed, and it is for the test to judge.
TEST(RunProgram, AStartThatFailsIsReportedWithItsReason) {
  std::string dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  const std::string missing = dir + "/no-such-program";
  auto r = run_program({.program = missing});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.status, 127);
  EXPECT_EQ(r.err.rfind("run_program: cannot start " + missing + ": ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_EQ(r.out, "");
  auto in_missing = run_program({.program = KIT_TEST_ECHO_PROGRAM, .cwd = dir + "/gone"});
  EXPECT_FALSE(in_missing.started);
  EXPECT_EQ(in_missing.status, 127);
  EXPECT_EQ(in_missing.err.rfind("run_program: cannot start " KIT_TEST_ECHO_PROGRAM ": ", 0), 0u)
      << in_missing.err;
  EXPECT_TRUE(run_program({.program = KIT_TEST_ECHO_PROGRAM}).started);
  kit_test::remove_tree(dir);
}

// A program that never ends fails its test by name when its deadline
// passes, and is ended then, with what it wrote until then kept.
TEST(RunProgram, AProgramPastItsDeadlineFailsTheTestAndIsEnded) {
  kit_test::run_result r;
  auto begun = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(
      r = run_program(
          {.program = KIT_TEST_ECHO_PROGRAM, .argv = {"echo", "hang"}, .deadline_ms = 200}),
      std::string(KIT_TEST_ECHO_PROGRAM) + " did not end within 200 ms; it was ended");
  // Far less than the program would take, however slow the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
  EXPECT_TRUE(r.timed_out);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.out, "hanging\n");
  EXPECT_FALSE(run_program({.program = KIT_TEST_ECHO_PROGRAM}).timed_out);
}

// Two programs at once: each is collected with its own input and output,
// in any order.
TEST(RunProgram, StartedProgramsAreCollectedInAnyOrder) {
  auto first = kit_test::start_program(
      {.program = KIT_TEST_ECHO_PROGRAM, .argv = {"echo", "copy"}, .input = "first"});
  auto second = kit_test::start_program(
      {.program = KIT_TEST_ECHO_PROGRAM, .argv = {"echo", "copy"}, .input = "second"});
  auto r2 = kit_test::collect_program(second);
  auto r1 = kit_test::collect_program(first);
  EXPECT_EQ(r1.out, "first");
  EXPECT_EQ(r2.out, "second");
  EXPECT_EQ(r1.status, 3);
  EXPECT_EQ(r2.status, 3);
}

TEST(RemoveTree, AFolderItCannotRemoveFailsTheTest) {
  std::string dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_NONFATAL_FAILURE(kit_test::remove_tree(dir + "/missing"), "cannot remove");
  kit_test::remove_tree(dir);
}
