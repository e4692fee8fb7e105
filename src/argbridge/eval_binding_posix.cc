// ELF: hl_eval_str stays undefined in the library and the dynamic loader
// binds it when the library is loaded (-z now), from the program or any
// library loaded before, so a host without the interpreter fails to start.
// The static archive of a Windows build has it too: there the host's link
// binds it, and fails without the interpreter.
#include "eval_binding.h"

hl_value argbridge_eval(const char *text) {
  return hl_eval_str(text);
}
