// Windows has no fork: the child is this test binary started again on the
// same test alone, told by its environment which call of run_in_child is
// its own. Up to that call its output goes to a pipe the parent throws
// away and run_in_child answers nothing; at that call the child's standard
// streams become the ones asked for, the body runs and the process exits.
// abort() ends a process with status 3.
#include "in_child.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <string>
#include <thread>
#include <vector>

#include "child_pipes_win32.h"
#include "run_program.h"
#include "wide_text_win32.h"

namespace support_test {
namespace {

// Which call of run_in_child the running test is at.
std::string counted_test;
int calls = 0;

int next_call() {
  std::string name = kit_test::current_test_name();
  if (name != counted_test) {
    counted_test = name;
    calls = 0;
  }
  return ++calls;
}

// A handle named by an environment variable of the child.
HANDLE handle_from(const char *variable) {
  const char *value = getenv(variable);
  return value ? reinterpret_cast<HANDLE>(static_cast<intptr_t>(_strtoi64(value, nullptr, 10)))
               : INVALID_HANDLE_VALUE;
}

// Descriptor fd from now on writes to a copy of h, as the C runtime and
// the system both see it; h stays open.
void redirect(int fd, HANDLE h) {
  HANDLE copy;
  DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  int from = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY);
  _dup2(from, fd);
  _close(from);
  SetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE,
               reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

[[noreturn]] void become_the_child(const std::function<void()> &body, child_stdout mode,
                                   int exit_status) {
  fflush(stdout);
  fflush(stderr);
  HANDLE out = handle_from("KIT_IN_CHILD_OUT");
  HANDLE err = handle_from("KIT_IN_CHILD_ERR");
  redirect(2, err);
  switch (mode) {
  case child_stdout::pipe:
  case child_stdout::dev_full: // a pipe whose reader is gone
    redirect(1, out);
    break;
  case child_stdout::shared_with_stderr:
    redirect(1, err);
    break;
  case child_stdout::closed:
    _close(1);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    break;
  case child_stdout::read_only: {
    int fd = _open("NUL", _O_RDONLY | _O_BINARY);
    _dup2(fd, 1);
    _close(fd);
    break;
  }
  }
  // Only the descriptors hold the pipes now: a pipe without a reader
  // fails its writes.
  CloseHandle(out);
  CloseHandle(err);
  body();
  exit(exit_status);
}

std::string handle_text(HANDLE h) {
  return std::to_string(reinterpret_cast<intptr_t>(h));
}

} // namespace

child_result run_in_child(const std::function<void()> &body, child_stdout mode, int exit_status) {
  int call = next_call();
  const char *wanted = getenv("KIT_IN_CHILD");
  if (wanted != nullptr) {
    if (atoi(wanted) == call)
      become_the_child(body, mode, exit_status);
    return {}; // a call before the child's own: its answer is not looked at
  }

  child_result result;
  kit_test::pipe_ends junk, out, err;
  if (!kit_test::make_pipe(junk, false) || !kit_test::make_pipe(out, false) ||
      !kit_test::make_pipe(err, false)) {
    ADD_FAILURE() << "run_in_child: CreatePipe";
    return result;
  }
  if (mode == child_stdout::dev_full)
    kit_test::close_handle(out.read); // every write fails: nobody reads
  std::vector<std::string> variables = kit_test::own_environment();
  variables.push_back("KIT_IN_CHILD=" + std::to_string(call));
  variables.push_back("KIT_IN_CHILD_OUT=" + handle_text(out.write));
  variables.push_back("KIT_IN_CHILD_ERR=" + handle_text(err.write));
  std::wstring environment = kit_test::environment_block(variables);
  std::wstring command = L"\"" + kit_test::widen(kit_test::own_path()) + L"\" --gtest_filter=" +
                         kit_test::widen(kit_test::current_test_name());

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = junk.write;
  start.hStdError = junk.write;
  PROCESS_INFORMATION process;
  BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), nullptr, &start, &process);
  kit_test::close_handle(junk.write);
  kit_test::close_handle(out.write);
  kit_test::close_handle(err.write);
  if (!started) {
    ADD_FAILURE() << "run_in_child: CreateProcessW failed with " << GetLastError();
    kit_test::close_handle(junk.read);
    kit_test::close_handle(out.read);
    kit_test::close_handle(err.read);
    return result;
  }
  CloseHandle(process.hThread);
  std::string thrown_away;
  std::thread junk_reader(kit_test::drain, junk.read, std::ref(thrown_away));
  std::thread err_reader(kit_test::drain, err.read, std::ref(result.err));
  if (out.read)
    kit_test::drain(out.read, result.out);
  err_reader.join();
  junk_reader.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  kit_test::close_handle(junk.read);
  kit_test::close_handle(out.read);
  kit_test::close_handle(err.read);
  result.status = int(code);
  return result;
}

const bool failed_writes_stay_pending = true;

bool aborted(int status) {
  return status == 3;
}

} // namespace support_test
