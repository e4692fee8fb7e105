#include "terminal.h"

#include <unistd.h>

extern "C" bool kit_is_terminal(int descriptor) {
  return isatty(descriptor) != 0;
}
