// The C runtime's isatty is true for every character device, the NUL
// device among them; a console is the terminal a user types at.
#include "terminal.h"

#include <windows.h>

#include <cstdint>
#include <io.h>
#include <stdlib.h>

namespace {

void ignore_invalid_parameter(const wchar_t *, const wchar_t *, const wchar_t *, unsigned,
                              uintptr_t) {}

} // namespace

extern "C" bool kit_is_terminal(int descriptor) {
  // A descriptor that is not open gives false, not the end of the process
  // through the C runtime's handler for invalid parameters.
  _invalid_parameter_handler previous = _set_invalid_parameter_handler(ignore_invalid_parameter);
  intptr_t handle = _get_osfhandle(descriptor);
  _set_invalid_parameter_handler(previous);
  DWORD mode;
  return handle != -1 && GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}
