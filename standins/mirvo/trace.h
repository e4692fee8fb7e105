// How the layer's pieces report to the handle's debug callback. Both calls
// do nothing unless the handle is verbose and has a callback.
#pragma once

#include <cstddef>
#include <mirvo.h>

namespace mirvo {

// Hands one block of type to the callback as it is.
void trace_block(MIRVO *h, mirvo_infotype type, const char *data, size_t size);

// Hands the callback one informational text made from format: always
// NUL-terminated and ending in a newline (one is added when the text has
// none), cut at 639 bytes.
// Checked as C99 formats (gnu_printf), which MinGW-w64's stdio implements
// too, not as the older Windows C runtime's.
__attribute__((format(gnu_printf, 2, 3))) void trace_info(MIRVO *h, const char *format, ...);

} // namespace mirvo
