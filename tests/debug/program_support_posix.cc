#include "program_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *) {
  // SIGPIPE as a shell leaves it.
  request->in_child = [fd, kind] {
    if (kind == STREAM_CLOSED) {
      close(fd);
      return;
    }
    int p[2] = {-1, -1};
    if (kind == STREAM_FULL)
      p[1] = open("/dev/full", O_WRONLY);
    else if (pipe(p) != 0)
      return;
    dup2(p[1], fd);
    close(p[1]);
    if (p[0] >= 0)
      close(p[0]);
  };
  return true;
}

bool python_available(std::string *why) {
  why->clear();
  return system("python3 -c 'import http.server' >/dev/null 2>&1") == 0;
}
