// The debug callback: every report of the transfer library, written to
// standard error as an info line or a titled dump.
#pragma once

#include <cstddef>
#include <mirvo.h>

struct data {
  char trace_ascii; // non-zero: text-only dumps
};

// userp is a struct data. Always returns 0.
int my_trace(MIRVO *handle, mirvo_infotype type, char *data, size_t size, void *userp);
