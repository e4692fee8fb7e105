// The transfer handle: the options a transfer reads, as mirvo_easy_setopt
// left them.
#pragma once

#include <mirvo.h>

struct mirvo_handle {
  char *url;
  bool verbose;
  mirvo_debug_callback debug;
  void *debug_data;
  mirvo_write_callback write;
  void *write_data;
  // Milliseconds, from 1 to a day (mirvo_easy_setopt clamps them).
  long connect_timeout_ms;
  long idle_timeout_ms;
  long head_timeout_ms;
  char *ca_file;    // trust only these certificates; null: the default store
  bool verify_peer; // check the server's certificate and name (the default)
};
