#include "transfer.h"

#include <mirvo.h>

#include "trace.h"

int debug_transfer(const char *url) {
  struct data config;
  config.trace_ascii = 1;

  MIRVO *handle = mirvo_easy_init();
  if (!handle)
    return 1;
  mirvo_easy_setopt(handle, MIRVOOPT_DEBUGFUNCTION, my_trace);
  mirvo_easy_setopt(handle, MIRVOOPT_DEBUGDATA, &config);
  mirvo_easy_setopt(handle, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(handle, MIRVOOPT_URL, url);
  MIRVOcode res = mirvo_easy_perform(handle);
  mirvo_easy_cleanup(handle);
  // A failed transfer is not a success, though its trace is written as usual.
  return res == MIRVOE_OK ? 0 : 1;
}
