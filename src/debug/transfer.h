// One traced transfer of url: the whole of what the program does.
#pragma once

// 0 when the transfer completed and its whole trace was written; 1 when it
// failed, no handle could be made, or a write of the trace failed. The
// trace goes to standard error, the body to standard output. A lost trace
// does not stop the transfer, which runs to its end. SIGPIPE is ignored
// while it runs, so that a reader that has gone is a failed write, not the
// end of the process; its old action comes back before the return.
int debug_transfer(const char *url);
