// debug: one transfer of a fixed URL, with everything the transfer library
// reports traced on standard error.
#include <mirvo.h>
#include <stdio.h>

#include "dump.h"

#ifndef DEBUG_URL
#define DEBUG_URL "example.com"
#endif

struct data {
  char trace_ascii; // non-zero: text-only dumps
};

int my_trace(MIRVO *handle, mirvo_infotype type, char *data, size_t size, void *userp) {
  struct data *config = (struct data *)userp;
  const char *text;
  (void)handle;

  if ((unsigned)type > 6)
    return 0;
  switch (type) {
  case MIRVOINFO_TEXT:
    fprintf(stderr, "== Info: %s", data);
    return 0;
  case MIRVOINFO_HEADER_IN:
    text = "<= Recv header";
    break;
  case MIRVOINFO_HEADER_OUT:
    text = "=> Send header";
    break;
  case MIRVOINFO_DATA_IN:
    text = "<= Recv data";
    break;
  case MIRVOINFO_DATA_OUT:
    text = "=> Send data";
    break;
  case MIRVOINFO_SSL_DATA_IN:
    text = "<= Recv SSL data";
    break;
  default:
    text = "=> Send SSL data";
    break;
  }
  dump(text, stderr, (const unsigned char *)data, size, config->trace_ascii);
  return 0;
}

int main(void) {
  struct data config;
  config.trace_ascii = 1;

  MIRVO *handle = mirvo_easy_init();
  if (!handle)
    return 1;
  mirvo_easy_setopt(handle, MIRVOOPT_DEBUGFUNCTION, my_trace);
  mirvo_easy_setopt(handle, MIRVOOPT_DEBUGDATA, &config);
  mirvo_easy_setopt(handle, MIRVOOPT_VERBOSE, 1L);
  mirvo_easy_setopt(handle, MIRVOOPT_URL, DEBUG_URL);
  MIRVOcode res = mirvo_easy_perform(handle);
  mirvo_easy_cleanup(handle);
  // A failed transfer is not a success, though its trace is written as usual.
  return res == MIRVOE_OK ? 0 : 1;
}
