/*
 * Asks isatty, whose 0 on an error also means no terminal.
 */
#include "terminal.h"

#include <unistd.h>

bool is_terminal(int descriptor) {
  return isatty(descriptor) != 0;
}
