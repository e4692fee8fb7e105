// While a transfer runs, a reader of the trace that has gone must fail a
// write, as the body's reader does, not end the process: one file per
// system (Windows has no SIGPIPE, so there both calls do nothing).
#pragma once

// Ignores SIGPIPE, keeping what was there before.
void pipe_signal_ignore();

// Puts back what pipe_signal_ignore found.
void pipe_signal_restore();
