// How the layer's pieces report to the handle's debug callback. Both calls
// do nothing unless the handle is verbose and has a callback.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mirvo.h>

namespace mirvo {

// Hands one block of type to the callback as it is.
void trace_block(MIRVO *h, mirvo_infotype type, const char *data, size_t size);

// Hands the callback one informational text made from format: always
// NUL-terminated and ending in a newline (one is added when the text has
// none), cut at 639 bytes.
// Checked against the formats of the stdio the layer is built with:
// MinGW-w64 names its own (C99 in C++ builds, not the older Windows C
// runtime's); elsewhere the compiler's printf is that stdio.
#ifdef __MINGW_PRINTF_FORMAT
#define MIRVO_TRACE_FORMAT __MINGW_PRINTF_FORMAT
#else
#define MIRVO_TRACE_FORMAT printf
#endif
__attribute__((format(MIRVO_TRACE_FORMAT, 2, 3))) void trace_info(MIRVO *h, const char *format,
                                                                  ...);

} // namespace mirvo
