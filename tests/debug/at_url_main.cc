// The debug program with its URL taken from argv[1] instead of the build,
// so that tests can point it at a server on an ephemeral port.
static const char *test_url = "";
#define DEBUG_URL test_url
#define main debug_main
#include "main.cc"
#undef main

int main(int argc, char **argv) {
  if (argc > 1)
    test_url = argv[1];
  return debug_main();
}
