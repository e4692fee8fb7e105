/*
 * Formats messages and passes them, or raw blocks, to the handle's debug callback before
 * returning, so text built here lives only for that call.
 */
#include "trace.h"

#include <cstdarg>
#include <cstdio>

#include "handle.h"

namespace mirvo {

void trace_block(MIRVO *h, mirvo_infotype type, const char *data, size_t size) {
  if (h->verbose && h->debug)
    h->debug(h, type, const_cast<char *>(data), size, h->debug_data);
}

void trace_info(MIRVO *h, const char *format, ...) {
  if (!h->verbose || !h->debug)
    return;
  char text[640];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // vsnprintf returns the untruncated length: 1000 becomes 639, an error 0.
  size_t len = n < 0                                  ? 0
               : static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n)
                                                      : sizeof text - 1;
  if (len == 0 || text[len - 1] != '\n') {
    // A full buffer gives up its last character so newline and NUL still fit.
    if (len == sizeof text - 1)
      len--;
    text[len++] = '\n';
    text[len] = 0;
  }
  h->debug(h, MIRVOINFO_TEXT, text, len, h->debug_data);
}

} // namespace mirvo
