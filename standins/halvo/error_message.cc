// The message of the last failure, which hl_last_error hands to the host.
#include "value.h"

#include <cstdarg>
#include <cstdio>

namespace {

char message[512];

} // namespace

const hl_object *hl_fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  return &hl_error;
}

const hl_object *hl_out_of_memory() {
  return hl_fail("out of memory");
}

void hl_clear_error() {
  message[0] = '\0';
}

extern "C" const char *hl_last_error(void) {
  return message;
}
