// The transfer handle's options, and how the layer's pieces report to its
// debug callback.
#pragma once

#include <cstddef>
#include <mirvo.h>

struct mirvo_handle {
  char *url;
  bool verbose;
  mirvo_debug_callback debug;
  void *debug_data;
  mirvo_write_callback write;
  void *write_data;
  long connect_timeout_ms;
  long idle_timeout_ms;
  char *ca_file;    // trust only these certificates; null: the default store
  bool verify_peer; // check the server's certificate and name (the default)
};

// One block for the debug callback, when verbose.
void report(MIRVO *h, mirvo_infotype type, const char *data, size_t size);

// One informational text, always NUL-terminated and ending in a newline.
// Checked as the C99 formats (gnu_printf), which MinGW-w64's stdio also
// implements, rather than the Windows C runtime's older ones.
__attribute__((format(gnu_printf, 2, 3))) void info(MIRVO *h, const char *format, ...);

// The idle and connect timeouts as poll takes them: at least 1 ms, at most
// a day.
int idle_ms(const MIRVO *h);
int connect_ms(const MIRVO *h);
