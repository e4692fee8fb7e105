// Whether a descriptor is a terminal, as the kit's programs decide it:
// srcsplit reads and writes a line at a time there, and `test -t` asks it.
// One file per system: terminal_posix.cc, terminal_win32.cc.
#pragma once

extern "C" {

// True when descriptor is open on a terminal: on Windows only a console,
// not the NUL device that the C runtime's isatty counts too. A descriptor
// that is not open gives false.
bool kit_is_terminal(int descriptor);
}
