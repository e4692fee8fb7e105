// Whether a standard stream is a terminal, which makes the input read a
// line at a time and the output written a line at a time. One file per
// system: terminal_posix.cc, terminal_win32.cc.
#pragma once

// True when descriptor is open on a terminal: on Windows only a console,
// not the NUL device, which the C runtime counts as one.
bool is_terminal(int descriptor);
