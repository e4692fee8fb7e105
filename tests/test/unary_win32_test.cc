// What Windows alone answers: the access its open grants and executability
// by the name, a console as the only terminal, devices without identity,
// named pipes by their handle's type. A console itself and a file of
// another owner, which a test under wine cannot make, are in
// wine_host_test.sh.
#include <windows.h>

#include <gtest/gtest.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;

class WindowsFiles : public FileFixture {};

TEST_F(WindowsFiles, AccessIsWhatTheOpenGrants) {
  make_file("notes.txt", "x");
  make_file("locked.txt", "x", 0444);
  make_file("tool.exe", "MZ");
  make_file("TOOL2.EXE", "MZ");
  make_file("job.cmd", "@echo off");
  make_file("job.bat", "@echo off");
  make_file("old.com", "x");
  make_file("readme.exe.txt", "x");
  make_dir("dir");
  expect_cases(
      {
          {{"-r", "notes.txt"}, 0, ""},
          {{"-w", "notes.txt"}, 0, ""},
          {{"-r", "locked.txt"}, 0, ""},
          {{"-w", "locked.txt"}, 1, ""}, // the read-only attribute
          {{"-x", "notes.txt"}, 1, ""},
          {{"-x", "tool.exe"}, 0, ""},
          {{"-x", "TOOL2.EXE"}, 0, ""},
          {{"-x", "job.cmd"}, 0, ""},
          {{"-x", "job.bat"}, 0, ""},
          {{"-x", "old.com"}, 0, ""},
          {{"-x", "readme.exe.txt"}, 1, ""},
          {{"-x", "dir"}, 0, ""},
          {{"-r", "dir"}, 0, ""},
          {{"-r", "missing"}, 1, ""},
          {{"-w", "missing"}, 1, ""},
          {{"-x", "missing.exe"}, 1, ""},
      },
      dir);
}

TEST_F(WindowsFiles, TheNullDeviceIsNoTerminal) {
  make_file("input", "x");
  // The C runtime takes any character device for a terminal; only a
  // console is one.
  for (const std::string &input : {std::string(null_device), path("input")}) {
    SCOPED_TRACE(input);
    auto request = evaluator_test::test_request({"-t", "0"});
    request.stdin_path = input;
    EXPECT_EQ(kit_test::run_program(request).status, 1);
  }
  // Standard input a pipe, standard output a pipe.
  expect_cases({{{"-t", "0"}, 1, ""}, {{"-t", "1"}, 1, ""}, {{"-t", "7"}, 1, ""}});
}

TEST_F(WindowsFiles, DevicesHaveNoIdentity) {
  make_file("a");
  make_file("b");
  expect_cases(
      {
          {{null_device, "-ef", null_device}, 1, ""},
          {{"a", "-ef", null_device}, 1, ""},
          {{"a", "-ef", "b"}, 1, ""}, // one volume, two files
          {{"a", "-ef", "A"}, 0, ""}, // names compare without case
          {{"-s", null_device}, 1, ""},
          {{"-e", null_device}, 0, ""},
      },
      dir);
}

TEST_F(WindowsFiles, NamedPipesByTheirHandle) {
  std::string name = "\\\\.\\pipe\\kit-test-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  expect_cases({
      {{"-p", name}, 0, ""},
      {{"-f", name}, 1, ""},
      {{"-c", name}, 1, ""},
  });
  CloseHandle(pipe);
  expect_cases({{{"-p", name}, 1, ""}});
}
