#include "filter.h"

filter_state filter = {false, true, t_state::SKIP, false};

void filter_init(bool filter_snarfage) {
  filter.filter_snarfage = filter_snarfage;
  filter.print = !filter_snarfage;
  filter.state = t_state::SKIP;
  filter.cookie_was_last = false;
}

// line is a name and its newline.
static void write_line(const char *line, size_t length) {
  if (filter.print)
    output_line(line, length);
}

void filter_cookie() {
  static constexpr char name[] = "snarf_cookie\n";
  constexpr size_t length = sizeof name - 1;
  if (!filter.filter_snarfage) {
    write_line(name, length);
  } else {
    // The order of state change, write and print change decides whether
    // the cookie itself is written: both ends of a region are.
    switch (filter.state) {
    case t_state::SKIP:
      filter.state = t_state::COOKIE;
      filter.print = true;
      write_line(name, length);
      break;
    case t_state::COOKIE:
      filter.state = t_state::SKIP;
      write_line(name, length);
      filter.print = false;
      break;
    case t_state::MULTILINE:
      filter.state = t_state::MULTILINE_COOKIE;
      write_line(name, length);
      break;
    case t_state::MULTILINE_COOKIE:
      write_line(name, length);
      break;
    }
  }
  filter.cookie_was_last = true;
}

void filter_brace_open() {
  static constexpr char name[] = "brace_open\n";
  write_line(name, sizeof name - 1);
  if (filter.filter_snarfage && filter.state == t_state::COOKIE && filter.cookie_was_last)
    filter.state = t_state::MULTILINE;
  filter.cookie_was_last = false;
}

void filter_brace_close() {
  static constexpr char name[] = "brace_close\n";
  write_line(name, sizeof name - 1);
  if (filter.filter_snarfage && filter.state == t_state::MULTILINE_COOKIE &&
      filter.cookie_was_last) {
    filter.state = t_state::SKIP;
    filter.print = false;
  }
  filter.cookie_was_last = false;
}
