#include "transfer.h"

#include <cstdio>
#include <mirvo.h>

#include "pipe_signal.h"
#include "trace.h"

int debug_transfer(const char *url) {
  struct data config;
  config.trace_ascii = 1;

  // The trace is the program's output: a reader of it that has gone must
  // fail a write, as the body's does, not kill the process.
  pipe_signal_ignore();
  // Every write of the trace goes through standard error, whose error
  // indicator then tells whether one failed.
  clearerr(stderr);

  MIRVOcode res = MIRVOE_OUT_OF_MEMORY;
  MIRVO *handle = mirvo_easy_init();
  if (handle) {
    mirvo_easy_setopt(handle, MIRVOOPT_DEBUGFUNCTION, my_trace);
    mirvo_easy_setopt(handle, MIRVOOPT_DEBUGDATA, &config);
    mirvo_easy_setopt(handle, MIRVOOPT_VERBOSE, 1L);
    mirvo_easy_setopt(handle, MIRVOOPT_URL, url);
    res = mirvo_easy_perform(handle);
    mirvo_easy_cleanup(handle);
  }
  bool trace_lost = ferror(stderr) != 0;
  pipe_signal_restore();
  // A failed transfer is not a success, though its trace is written as
  // usual; nor is a run whose trace was lost.
  return res == MIRVOE_OK && !trace_lost ? 0 : 1;
}
