// The pipes and the environment block that the Windows files of the test
// support hand to a child process they start.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

#include "wide_text_win32.h"

namespace kit_test {

struct pipe_ends {
  HANDLE read = nullptr, write = nullptr;
};

// A pipe whose end for the child (child_reads: the read end) is inherited;
// false, with whatever was made left in p, when the system refuses.
inline bool make_pipe(pipe_ends &p, bool child_reads) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&p.read, &p.write, &sa, 0))
    return false;
  return SetHandleInformation(child_reads ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
}

// Closes h if it is open and leaves it null, so a second call does nothing.
inline void close_handle(HANDLE &h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE)
    CloseHandle(h);
  h = nullptr;
}

// Appends to sink all that h gives until its writers are gone.
inline void drain(HANDLE h, std::string &sink) {
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
    sink.append(buf, n);
}

// An environment block for CreateProcessW: each "NAME=value" ended by a
// NUL, then one more.
inline std::wstring environment_block(const std::vector<std::string> &env) {
  std::wstring block;
  for (const std::string &e : env) {
    block += widen(e);
    block += L'\0';
  }
  block += L'\0';
  if (env.empty())
    block += L'\0';
  return block;
}

} // namespace kit_test
