// One traced transfer of url: the whole of what the program does.
#pragma once

// 0 when the transfer completed, 1 when it failed or no handle could be
// made. The trace goes to standard error, the body to standard output.
int debug_transfer(const char *url);
