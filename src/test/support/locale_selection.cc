/*
 * A one-time latch around setlocale, set before the call and never cleared again.
 */
#include "locale_selection.h"

#include <cerrno>
#include <clocale>

namespace {
bool locale_selected = false;
}

void ensure_locale_selected() {
  if (locale_selected)
    return;
  locale_selected = true;
  int saved_errno = errno;
  setlocale(LC_ALL, "");
  errno = saved_errno;
}
