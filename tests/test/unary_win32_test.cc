// What Windows alone answers: the access its open grants and executability
// by the name as the system resolves it, a console as the only terminal,
// devices without identity, named pipes without connecting to them, names
// longer than a plain one may be. A console itself and a file of
// another owner, which a test under wine cannot make, are in
// wine_host_test.sh.
#include <windows.h>

#include <gtest/gtest.h>

#include "file_fixture.h"
#include "run_test.h"
#include "wide_text_win32.h"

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

namespace {

// A one-instance pipe server waiting overlapped in ConnectNamedPipe, as a
// server that takes one client does.
struct pipe_server {
  HANDLE pipe;
  OVERLAPPED waiting;
};

pipe_server listen_once(const std::string &name) {
  pipe_server server{};
  server.pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  server.waiting.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(server.pipe, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ConnectNamedPipe(server.pipe, &server.waiting));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  return server;
}

} // namespace

TEST_F(WindowsFiles, NamedPipesAnsweredWithoutConnecting) {
  std::string name = "\\\\.\\pipe\\kit-test-" + std::to_string(GetCurrentProcessId());
  std::vector<evaluator_test::expected_case> present = {
      {{"-p", name}, 0, ""},
      {{"-e", name}, 0, ""},
      {{"-r", name}, 0, ""},
      {{"-w", name}, 0, ""},
      {{"-x", name}, 1, ""},
      {{"-f", name}, 1, ""},
      {{"-c", name}, 1, ""},
      {{"-O", name}, 1, ""}, // its owner is not read without connecting
      {{"-p", "//./pipe/kit-test-" + std::to_string(GetCurrentProcessId())}, 0, ""},
      {{"-p", "\\\\.\\PIPE\\KIT-TEST-" + std::to_string(GetCurrentProcessId())}, 0, ""},
      {{"-p", "\\\\?\\pipe\\kit-test-" + std::to_string(GetCurrentProcessId())}, 0, ""},
      {{"-p", name + "-missing"}, 1, ""},
      {{"-e", name + "-missing"}, 1, ""},
      {{"-w", name + "-missing"}, 1, ""},
  };
  pipe_server server = listen_once(name);
  // Idle: the server's wait must not end with a client that hangs up.
  expect_cases(present);
  EXPECT_EQ(WaitForSingleObject(server.waiting.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a test connected to the pipe";
  // Busy: the only instance has its client, and the pipe is still there.
  HANDLE client = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(server.waiting.hEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  expect_cases(present);
  CloseHandle(client);
  CloseHandle(server.pipe);
  CloseHandle(server.waiting.hEvent);
  expect_cases({{{"-p", name}, 1, ""}, {{"-e", name}, 1, ""}});
}

TEST_F(WindowsFiles, NamesAsTheSystemResolvesThem) {
  make_file("prog.exe", "MZ");
  make_file("notes.txt", "x");
  // The system drops the trailing dots and spaces of the last part.
  expect_cases(
      {
          {{"-f", "prog.exe."}, 0, ""},
          {{"-x", "prog.exe."}, 0, ""},
          {{"-x", "prog.exe "}, 0, ""},
          {{"-x", "prog.exe. . "}, 0, ""},
          {{"-x", "PROG.EXE.."}, 0, ""},
          {{"-x", "notes.txt."}, 1, ""},
          {{"-x", "prog.exe.txt"}, 1, ""},
          {{"-x", "missing.exe."}, 1, ""},
      },
      dir);
}

TEST_F(WindowsFiles, LongNamesReachTheFile) {
  // Folders deeper than the 260 characters of a plain name, made through
  // the \\?\ form; the program is given plain names, absolute and relative.
  std::wstring full(MAX_PATH, L'\0');
  full.resize(GetFullPathNameW(kit_test::widen(dir).c_str(), MAX_PATH, full.data(), nullptr));
  std::string relative;
  std::vector<std::wstring> made;
  std::wstring at = L"\\\\?\\" + full;
  while (relative.size() + full.size() < 2 * MAX_PATH) {
    relative += (relative.empty() ? "" : "\\") + std::string(40, 'd');
    at += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(CreateDirectoryW(at.c_str(), nullptr));
    made.push_back(at);
  }
  std::wstring file = at + L"\\deep.exe";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::string absolute = path(relative + "\\deep.exe");
  expect_cases(
      {
          {{"-e", absolute}, 0, ""},
          {{"-f", absolute}, 0, ""},
          {{"-x", absolute}, 0, ""},
          {{"-w", absolute}, 0, ""},
          {{"-d", path(relative)}, 0, ""},
          {{"-f", relative + "/deep.exe."}, 0, ""},
          {{"-f", relative + "/../" + std::string(40, 'd') + "/deep.exe"}, 0, ""},
          {{"-e", relative + "\\missing"}, 1, ""},
          {{absolute, "-ef", relative + "\\deep.exe"}, 0, ""},
      },
      dir);
  EXPECT_TRUE(DeleteFileW(file.c_str()));
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
    EXPECT_TRUE(RemoveDirectoryW(folder->c_str()));
}
