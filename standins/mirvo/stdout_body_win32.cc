#include "stdout_body.h"

#include <cstdio>

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails,
// and the caller reports that.

namespace mirvo {

bool stdout_body_write(const char *data, size_t size) {
  return fwrite(data, 1, size, stdout) == size;
}

bool stdout_body_flush() {
  return fflush(stdout) == 0;
}

} // namespace mirvo
