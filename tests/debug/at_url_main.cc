// The debug program with its URL taken from argv[1] instead of the build,
// so that tests can point it at a server on an ephemeral port.
#include "binary_streams.h"
#include "transfer.h"

int main(int argc, char **argv) {
  kit_binary_std_streams();
  return debug_transfer(argc > 1 ? argv[1] : "");
}
