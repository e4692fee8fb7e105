// Unary tests: file type, mode bits, size, ownership and access; the
// terminal test; empty and non-empty strings.
#include "evaluator.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "alloc.h"

namespace {

bool stat_type_is(const char *path, mode_t type) {
  struct stat st;
  return stat(path, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

bool stat_mode_has(const char *path, mode_t bit) {
  struct stat st;
  return stat(path, &st) == 0 && (st.st_mode & bit) != 0;
}

bool is_terminal(const char *word) {
  const char *number = check_integer_word(word);
  errno = 0;
  long fd = strtol(number, nullptr, 10);
  if (errno == ERANGE || fd < 0 || fd > 2147483647)
    return false;
  return isatty(static_cast<int>(fd)) != 0;
}

} // namespace

bool is_unary_operator(const char *word) {
  return word[0] == '-' && word[1] && std::strchr("GLNOSabcdefghknoprstuwxz", word[1]);
}

bool eval_unary() {
  char op = words[cursor][1];
  // No test behind these two; the word stays to be read by the caller, so
  // a "-o" can go on to continue a chain.
  if (op == 'N' || op == 'o')
    return false;
  if (++cursor >= word_count)
    report_missing_argument();
  const char *operand = words[cursor++];
  struct stat st;
  switch (op) {
  case 'a':
  case 'e':
    return stat(operand, &st) == 0;
  case 'f':
    return stat_type_is(operand, S_IFREG);
  case 'd':
    return stat_type_is(operand, S_IFDIR);
  case 'c':
    return stat_type_is(operand, S_IFCHR);
  case 'b':
    return stat_type_is(operand, S_IFBLK);
  case 'p':
    return stat_type_is(operand, S_IFIFO);
  case 'S':
    return stat_type_is(operand, S_IFSOCK);
  case 'h':
  case 'L':
    return lstat(operand, &st) == 0 && (st.st_mode & S_IFMT) == S_IFLNK;
  case 'u':
    return stat_mode_has(operand, S_ISUID);
  case 'g':
    return stat_mode_has(operand, S_ISGID);
  case 'k':
    return stat_mode_has(operand, S_ISVTX);
  case 's':
    return stat(operand, &st) == 0 && st.st_size > 0;
  case 'O':
    return stat(operand, &st) == 0 && st.st_uid == geteuid();
  case 'G':
    return stat(operand, &st) == 0 && st.st_gid == getegid();
  case 'r':
    return check_effective_access(operand, R_OK) == 0;
  case 'w':
    return check_effective_access(operand, W_OK) == 0;
  case 'x':
    return check_effective_access(operand, X_OK) == 0;
  case 't':
    return is_terminal(operand);
  case 'n':
    return operand[0] != '\0';
  default: // 'z'
    return operand[0] == '\0';
  }
}

int check_effective_access(const char *path, int mode) {
  uid_t uid = getuid();
  gid_t gid = getgid();
  uid_t euid = geteuid();
  gid_t egid = getegid();
  if (uid == euid && gid == egid)
    return access(path, mode);

  struct stat st;
  if (stat(path, &st) != 0)
    return -1;
  if (euid == 0) {
    // The superuser reads and writes anything, and executes anything that
    // someone may execute.
    if (!(mode & X_OK))
      return 0;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
      return 0;
  }
  mode &= R_OK | W_OK | X_OK;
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
