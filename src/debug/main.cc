// debug: one transfer of a URL fixed at build time, with everything the
// transfer library reports traced on standard error.
#include "binary_streams.h"
#include "transfer.h"

#ifndef DEBUG_URL
#define DEBUG_URL "example.com"
#endif

int main(void) {
  kit_binary_std_streams();
  return debug_transfer(DEBUG_URL);
}
