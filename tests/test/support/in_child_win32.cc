// Windows has no fork: the child is this test binary started again by the
// runner on the same test alone, told by its environment which call of
// run_in_child is its own. Up to that call it runs the test as the parent
// did, and run_in_child answers nothing; at that call it writes a mark on
// both streams, after which all is the body's: the parent keeps what
// follows the mark. Standard output then becomes what was asked for, the
// body runs and the process exits.
#include "in_child.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <string>
#include <vector>

namespace support_test {
namespace {

// What the child writes on each stream when its call comes.
constexpr char mark[] = "\n\x1e run_in_child: the body starts here \x1e\n";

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

// Descriptor 1 from now on writes to h, as the C runtime and the system
// both see it.
void redirect_stdout(HANDLE h) {
  int from = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  _dup2(from, 1);
  _close(from);
  SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
}

[[noreturn]] void become_the_child(const std::function<void()> &body, kit_test::stream_mode out,
                                   int exit_status) {
  fflush(stdout);
  fflush(stderr);
  // Bytes as written, as a redirected stream of a program has them.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  (void)!_write(1, mark, sizeof mark - 1);
  (void)!_write(2, mark, sizeof mark - 1);
  switch (out) {
  case kit_test::stream_mode::pipe:
    break;
  case kit_test::stream_mode::dev_full: // no full device: a pipe whose reader is gone
  case kit_test::stream_mode::reader_gone: {
    HANDLE read = nullptr, write = nullptr;
    if (CreatePipe(&read, &write, nullptr, 0)) {
      CloseHandle(read);
      redirect_stdout(write);
    }
    break;
  }
  case kit_test::stream_mode::to_stderr:
    _dup2(2, 1);
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
    break;
  case kit_test::stream_mode::closed:
    _close(1);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    break;
  case kit_test::stream_mode::read_only: {
    int fd = _open("NUL", _O_RDONLY | _O_BINARY);
    _dup2(fd, 1);
    _close(fd);
    break;
  }
  }
  body();
  exit(exit_status);
}

// What follows the mark in text; false when the child never wrote it.
bool after_mark(std::string &text) {
  size_t at = text.find(mark);
  if (at == std::string::npos)
    return false;
  text.erase(0, at + sizeof mark - 1);
  return true;
}

} // namespace

kit_test::run_result run_in_child(const std::function<void()> &body, kit_test::stream_mode out,
                                  int exit_status) {
  int call = next_call();
  const char *wanted = getenv("KIT_IN_CHILD");
  if (wanted != nullptr) {
    if (atoi(wanted) == call)
      become_the_child(body, out, exit_status);
    return {}; // a call before the child's own: its answer is not looked at
  }

  std::vector<std::string> env = kit_test::own_environment();
  env.push_back("KIT_IN_CHILD=" + std::to_string(call));
  std::string self = kit_test::own_path();
  kit_test::run_result r =
      kit_test::run_program({.program = self,
                             .argv = {self, "--gtest_filter=" + kit_test::current_test_name()},
                             .env = env});
  // Where the child set standard output to something else, the pipe holds
  // only the mark.
  bool out_marked = after_mark(r.out), err_marked = after_mark(r.err);
  if ((!out_marked || !err_marked) && !r.timed_out)
    ADD_FAILURE() << "run_in_child: the child never came to its call (status " << r.status << "):\n"
                  << r.out << r.err;
  return r;
}

const bool failed_writes_stay_pending = true;

bool aborted(int status) {
  return status == 3;
}

} // namespace support_test
