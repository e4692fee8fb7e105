// A program of the build, for the runner's own tests: writes its arguments,
// argv[0] included, one per line, to standard output.
#include <cstdio>

int main(int argc, char **argv) {
  for (int i = 0; i < argc; ++i)
    printf("%s\n", argv[i]);
  return argc;
}
