// UTF-8 and the system's UTF-16 for the Windows files of the test support:
// the words, paths and command lines a test hands to the system.
#pragma once

#include <string>
#include <windows.h>

namespace kit_test {

// s as UTF-16; bytes that are no UTF-8 become U+FFFD.
inline std::wstring widen(const std::string &s) {
  if (s.empty())
    return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// length UTF-16 units from w as UTF-8.
inline std::string narrow(const wchar_t *w, size_t length) {
  if (length == 0)
    return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w, int(length), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, int(length), s.data(), n, nullptr, nullptr);
  return s;
}

} // namespace kit_test
