#include "filter.h"

#include "output.h"

int filter_snarfage = 0;
int print = 1;
t_state state = SKIP;
int cookie_was_last = 0;

void filter_cookie() {
  static const char name[] = "snarf_cookie";
  if (!filter_snarfage) {
    output_line(name, sizeof name - 1);
    return;
  }
  // The order of state change, write and print change decides whether the
  // cookie itself is written: both ends of a region are.
  switch (state) {
  case SKIP:
    state = COOKIE;
    print = 1;
    output_line(name, sizeof name - 1);
    break;
  case COOKIE:
    state = SKIP;
    output_line(name, sizeof name - 1);
    print = 0;
    break;
  case MULTILINE:
    state = MULTILINE_COOKIE;
    output_line(name, sizeof name - 1);
    break;
  case MULTILINE_COOKIE:
    output_line(name, sizeof name - 1);
    break;
  }
}

void filter_after_brace_open() {
  if (filter_snarfage && state == COOKIE && cookie_was_last)
    state = MULTILINE;
}

void filter_after_brace_close() {
  if (filter_snarfage && state == MULTILINE_COOKIE && cookie_was_last) {
    state = SKIP;
    print = 0;
  }
}
