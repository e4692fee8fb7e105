// What `test` asks the system about files and ids. One file per system
// answers (file_system_posix.cc, file_system_win32.cc); the evaluator asks
// only through these functions and the kit's shared kit_is_terminal
// (terminal.h). A question that fails, or that has no meaning on the
// system, is answered false: nothing here writes a message or ends the
// process, except that running out of memory ends it through malloc_or_die.
#pragma once

#include <cstdint>

enum file_kind {
  KIND_REGULAR,
  KIND_DIRECTORY,
  KIND_CHARACTER_DEVICE,
  KIND_BLOCK_DEVICE,
  KIND_FIFO,
  KIND_SOCKET,
  KIND_SYMBOLIC_LINK,
  KIND_OTHER
};

// A modification time: seconds from the system's epoch, then the
// sub-second part in nanoseconds (0 to 999,999,999).
struct file_time {
  int64_t seconds;
  int32_t nanoseconds;
};

// Two names lead to the same file exactly when both identities are known
// and both numbers are equal; a device or pipe on Windows has none.
struct file_identity {
  bool known;
  uint64_t device;
  uint64_t file;
};

struct file_status {
  file_kind kind;
  bool set_user_id;
  bool set_group_id;
  bool sticky;
  int64_t size; // in bytes
  file_time modified;
  file_identity identity;
};

// The modes of check_effective_access, combined with "|".
enum { ACCESS_EXECUTE = 1, ACCESS_WRITE = 2, ACCESS_READ = 4 };

// The status of the file path leads to, symbolic links followed; without
// follow_links, of path itself (a final symbolic link is not followed).
// False, with *status unspecified, when it cannot be read.
bool read_status(const char *path, bool follow_links, file_status *status);

// True when the file's status can be read and its owner is the process's
// effective user.
bool owned_by_effective_user(const char *path);

// True when the file's status can be read and its group is the process's
// effective group (the supplementary groups do not count).
bool in_effective_group(const char *path);

// 0 when the process's effective ids may access path in every way mode asks
// (ACCESS_* bits; 0 asks only whether the file exists), -1 when they may
// not or the file cannot be found.
int check_effective_access(const char *path, int mode);
