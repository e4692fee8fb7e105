// Arbitrary text through the interpreter's reader, evaluator and writer.
#include "halvo.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hl_value value = hl_eval_mem(reinterpret_cast<const char *>(data), size);
  char small[16];
  hl_write(value, small, sizeof small);
  free(hl_write_to_string(value));
  return 0;
}
