// A temporary directory of files for the file tests; the program runs with
// it as its working directory. What a file is made of differs by system:
// file_fixture_posix.cc and file_fixture_win32.cc make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class FileFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string &name) const { return dir + "/" + name; }
  // A file of the given bytes; on Windows a mode without the owner's write
  // bit makes it read-only, and the other bits are not kept.
  void make_file(const std::string &name, const std::string &content = "", int mode = 0644);
  void make_dir(const std::string &name);
  // Modification time (and access time) of a file, to the system's step.
  void set_mtime(const std::string &name, long long seconds, long nanoseconds);
  void make_hard_link(const std::string &existing, const std::string &name);
  // A symbolic link name -> target. False when the system made none; the
  // test then skips with symlink_refusal.
  bool make_symlink(const std::string &target, const std::string &name);
  // A file of size bytes with no data written (sparse where possible).
  void make_sized_file(const std::string &name, long long size);
  // What only some systems have; each is false where the system has none,
  // and the test then skips with the reason below.
  bool make_fifo(const std::string &name);
  // Mode bits of a file or folder, set-user-id, set-group-id and sticky
  // among them.
  bool set_mode_bits(const std::string &name, int mode);
  // A socket bound to name, open until the test ends.
  bool bind_socket(const std::string &name);
  // The name of a pseudo-terminal's far end, open until the test ends; ""
  // where there is none.
  std::string open_pseudo_terminal();

  std::string dir;
  std::vector<intptr_t> kept_open; // descriptors or sockets closed by TearDown
};

// The finest step of a file's modification time, in nanoseconds.
extern const long file_time_step;
// Why a test of symbolic links skips where make_symlink makes none.
extern const char *const symlink_refusal;
// A character device every system has, by the name its programs use.
extern const char *const null_device;
extern const char *const fifo_refusal;
extern const char *const mode_bits_refusal;
extern const char *const socket_refusal;
extern const char *const pseudo_terminal_refusal;

// What a command line carries: whether its words are always UTF-8 (a wide
// command line) rather than any bytes; the longest word of which two fit
// one command line; the longest command line, in bytes or characters; and
// why a test of longer ones skips.
extern const bool words_are_utf8;
extern const size_t longest_word;
extern const size_t longest_command_line;
extern const char *const short_command_line;
