// A program of the build, for the runner's own tests: writes its arguments,
// argv[0] included, one per line, to standard output, and exits with their
// count. With "abort" as its only argument it aborts after that.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  for (int i = 0; i < argc; ++i)
    printf("%s\n", argv[i]);
  if (argc == 2 && strcmp(argv[1], "abort") == 0) {
    fflush(stdout);
    fputs("aborting\n", stderr);
    abort();
  }
  return argc;
}
