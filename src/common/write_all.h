// Writing a whole text to a descriptor, and the report of a write that
// failed, shared by the kit's programs. Header-only: no static state, no
// streams, nothing that runs before main.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <unistd.h>

// Writes all of text to fd, going on after partial writes (a pipe may take
// the text in pieces) and interrupted ones. Returns 0, or the error number
// of the write that failed (EIO for a write that took nothing). errno is
// left as the failed write set it.
inline int write_all(int fd, const char *text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    if (n == 0)
      return EIO;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

// Writes "<program>: write error: <reason>\n" on report_fd and ends the
// process with status at once, without exit handlers: whatever is still
// buffered could only fail the same way. Nothing is left to do when the
// report itself cannot be written.
[[noreturn]] inline void exit_on_write_error(int report_fd, const char *program, int error,
                                             int status) {
  constexpr char middle[] = ": write error: ";
  const char *reason = strerror(error);
  (void)write_all(report_fd, program, strlen(program));
  (void)write_all(report_fd, middle, sizeof middle - 1);
  (void)write_all(report_fd, reason, strlen(reason));
  (void)write_all(report_fd, "\n", 1);
  _exit(status);
}
