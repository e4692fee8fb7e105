#include "pipe_signal.h"

// A write to a pipe whose reader has gone fails here without a signal.

void pipe_signal_ignore() {}

void pipe_signal_restore() {}
