// pending_output_bytes (diagnostics.h) where the C library counts them.
#include <stdio_ext.h>

#include "diagnostics.h"

size_t pending_output_bytes(FILE *stream) {
  return __fpending(stream);
}
