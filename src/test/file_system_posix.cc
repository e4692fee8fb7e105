// The file questions of `test` answered by POSIX: stat, lstat, the access
// calls and the process's ids.
#include "command_words.h"
#include "file_system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "alloc.h"

// access() and faccessat() take the interface's modes unchanged.
static_assert(ACCESS_READ == R_OK && ACCESS_WRITE == W_OK && ACCESS_EXECUTE == X_OK);

namespace {

file_kind kind_of(mode_t mode) {
  switch (mode & S_IFMT) {
  case S_IFREG:
    return KIND_REGULAR;
  case S_IFDIR:
    return KIND_DIRECTORY;
  case S_IFCHR:
    return KIND_CHARACTER_DEVICE;
  case S_IFBLK:
    return KIND_BLOCK_DEVICE;
  case S_IFIFO:
    return KIND_FIFO;
  case S_IFSOCK:
    return KIND_SOCKET;
  case S_IFLNK:
    return KIND_SYMBOLIC_LINK;
  default:
    return KIND_OTHER;
  }
}

void fill_status(const struct stat &st, file_status *status) {
  status->kind = kind_of(st.st_mode);
  status->set_user_id = (st.st_mode & S_ISUID) != 0;
  status->set_group_id = (st.st_mode & S_ISGID) != 0;
  status->sticky = (st.st_mode & S_ISVTX) != 0;
  status->size = st.st_size;
  status->modified = {st.st_mtim.tv_sec, static_cast<int32_t>(st.st_mtim.tv_nsec)};
  status->identity = {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool in_supplementary_groups(gid_t gid) {
  int n = getgroups(0, nullptr);
  if (n < 0)
    return false;
  gid_t *list = static_cast<gid_t *>(malloc_or_die(n * sizeof *list));
  int m = getgroups(n, list);
  // With n = 0 the second call only counts again, so a group set that grew
  // in between must not make us read past the list.
  if (m > n)
    m = n;
  bool found = false;
  for (int i = 0; i < m && !found; ++i)
    found = list[i] == gid;
  free(list);
  return found;
}

// The answer from the permission bits alone, for a system that cannot
// judge access by the effective ids itself; it knows nothing of access
// control lists, read-only mounts or capabilities.
int access_by_mode_bits(const char *path, int mode, uid_t euid, gid_t egid) {
  struct stat st;
  if (stat(path, &st) != 0)
    return -1;
  if (euid == 0) {
    // The superuser reads and writes anything, and executes anything that
    // someone may execute.
    if (!(mode & ACCESS_EXECUTE))
      return 0;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
      return 0;
  }
  mode &= ACCESS_READ | ACCESS_WRITE | ACCESS_EXECUTE;
  if (mode == 0)
    return 0;
  unsigned granted;
  if (euid == st.st_uid)
    granted = st.st_mode >> 6;
  else if (egid == st.st_gid || in_supplementary_groups(st.st_gid))
    granted = st.st_mode >> 3;
  else
    granted = st.st_mode;
  if (mode & ~granted & 7) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

// Whether an EPERM from the access call came from a system-call filter
// (an older container runtime's default refuses calls it does not know
// with EPERM) rather than from the file: the filter refuses the call for
// every name, while no file system refuses to say whether the root exists.
// A file system's EPERM (writing an immutable file) stays a denial.
bool access_call_refused() {
  return faccessat(AT_FDCWD, "/", F_OK, AT_EACCESS) != 0 && errno == EPERM;
}

// The kernel's own answer for the effective ids: 0 or -1, or 1 where the
// system has no such question or refuses it. On Linux before 5.8 (no
// faccessat2) glibc answers by the permission bits itself, as
// access_by_mode_bits does, and says nothing of it.
int access_by_effective_ids(const char *path, int mode) {
#ifdef AT_EACCESS
  if (faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0)
    return 0;
  if (errno == EPERM)
    return access_call_refused() ? 1 : -1;
  if (errno != ENOSYS && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
    return -1;
#else
  (void)path;
  (void)mode;
#endif
  return 1;
}

} // namespace

bool read_status(const char *path, bool follow_links, file_status *status) {
  struct stat st;
  if ((follow_links ? stat(path, &st) : lstat(path, &st)) != 0)
    return false;
  fill_status(st, status);
  return true;
}

bool owned_by_effective_user(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && st.st_uid == geteuid();
}

bool in_effective_group(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && st.st_gid == getegid();
}

int check_effective_access(const char *path, int mode) {
  uid_t uid = getuid();
  gid_t gid = getgid();
  uid_t euid = geteuid();
  gid_t egid = getegid();
  if (uid == euid && gid == egid)
    return access(path, mode);
  int answer = access_by_effective_ids(path, mode);
  if (answer <= 0)
    return answer;
  return access_by_mode_bits(path, mode, euid, egid);
}

char **command_words(int *, char **vector) {
  return vector;
}
