// A host of the library as a program writes one: SIGPIPE at its default, no
// write callback, so the body goes to standard output. Transfers argv[1]
// and writes the result's number on standard error.
#include <cstdio>

#include <mirvo.h>

#include "binary_streams.h"

int main(int argc, char **argv) {
  kit_binary_std_streams();
  MIRVO *h = mirvo_easy_init();
  if (h == nullptr || argc != 2)
    return 2;
  mirvo_easy_setopt(h, MIRVOOPT_URL, argv[1]);
  MIRVOcode code = mirvo_easy_perform(h);
  mirvo_easy_cleanup(h);
  fprintf(stderr, "%d\n", static_cast<int>(code));
  return 0;
}
