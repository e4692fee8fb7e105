/*
 * Passes trace data and formatted lines to the handle's debug callback when verbose is set, and
 * bounds its timeouts to int milliseconds.
 */
#include <cstdarg>
#include <cstdio>

#include "handle.h"

void report(MIRVO *h, mirvo_infotype type, const char *data, size_t size) {
  if (h->verbose && h->debug)
    h->debug(h, type, const_cast<char *>(data), size, h->debug_data);
}

void info(MIRVO *h, const char *format, ...) {
  if (!h->verbose || !h->debug)
    return;
  char text[640];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // vsnprintf returns the uncut length, so a longer text counts as the 639 characters kept.
  size_t len = n < 0                                  ? 0
               : static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n)
                                                      : sizeof text - 1;
  if (len == 0 || text[len - 1] != '\n') {
    // A full text of 639 gives up its last character, so the newline still fits before the NUL.
    if (len == sizeof text - 1)
      len--;
    text[len++] = '\n';
    text[len] = 0;
  }
  h->debug(h, MIRVOINFO_TEXT, text, len, h->debug_data);
}

namespace {

// Zero or less becomes 1, and the upper cap keeps the cast within int.
int as_poll_ms(long value) {
  return value <= 0 ? 1 : value > 86400000L ? 86400000 : static_cast<int>(value);
}

} // namespace

int idle_ms(const MIRVO *h) {
  return as_poll_ms(h->idle_timeout_ms);
}

int connect_ms(const MIRVO *h) {
  return as_poll_ms(h->connect_timeout_ms);
}
