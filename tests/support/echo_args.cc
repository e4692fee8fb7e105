// A program of the build, for the runner's own tests: writes its arguments,
// argv[0] included, one per line, to standard output, and exits with their
// count. With one argument it does something else instead where that is a
// mode of its own:
//   abort  abort after writing the arguments
//   copy   copy standard input to standard output, "err" to standard error,
//          exit 3
//   env    write "[<value of FOO>]"
//   hang   write "hanging" and never end
//   write  write "x", or "failed: <reason>" on standard error if that fails
//   write-error  the same with the streams the other way round
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "binary_streams.h"

int main(int argc, char **argv) {
  kit_binary_std_streams();
  const char *mode = argc == 2 ? argv[1] : "";
  if (strcmp(mode, "copy") == 0) {
    char buf[65536];
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0)
      if (write(1, buf, size_t(n)) != n)
        return 1;
    fputs("err\n", stderr);
    return 3;
  }
  if (strcmp(mode, "hang") == 0) {
    puts("hanging");
    fflush(stdout);
    for (;;)
      sleep(1000);
  }
  if (strcmp(mode, "env") == 0) {
    const char *foo = getenv("FOO");
    printf("[%s]\n", foo ? foo : "");
    return 0;
  }
  // The reason a write failed goes to the other stream.
  const bool to_error = strcmp(mode, "write-error") == 0;
  if (to_error || strcmp(mode, "write") == 0) {
    if (write(to_error ? 2 : 1, "x\n", 2) != 2) {
      fprintf(to_error ? stdout : stderr, "failed: %s\n", strerror(errno));
      return 1;
    }
    return 0;
  }
  for (int i = 0; i < argc; ++i)
    printf("%s\n", argv[i]);
  if (strcmp(mode, "abort") == 0) {
    fflush(stdout);
    fputs("aborting\n", stderr);
    abort();
  }
  return argc;
}
