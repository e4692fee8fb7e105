// Reading a whole file, or the rest of an open stream, into a string, and
// writing a whole file from one: for the tests and the benchmarks
// (header-only, so a benchmark needs no test library).
#pragma once

#include <cstdio>
#include <string>

namespace kit_test {

// Appends what is left of stream, from its position to its end, to *to.
// Returns false when a read failed (what was read before stays appended).
inline bool append_stream(FILE *stream, std::string *to) {
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, stream)) > 0)
    to->append(buf, n);
  return ferror(stream) == 0;
}

// Appends the bytes of the file at path to *to; false when it cannot be
// opened or read.
inline bool append_file(const std::string &path, std::string *to) {
  FILE *f = fopen(path.c_str(), "rb");
  if (f == nullptr)
    return false;
  bool read = append_stream(f, to);
  fclose(f);
  return read;
}

// The bytes of the file at path; empty when it cannot be read.
inline std::string file_contents(const std::string &path) {
  std::string text;
  append_file(path, &text);
  return text;
}

// Makes path a file that holds bytes and nothing else (as written, no line
// ends translated); false when it could not be written whole.
inline bool write_file(const std::string &path, const std::string &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (f == nullptr)
    return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && written;
}

} // namespace kit_test
