// The documentation-cookie filter: between the rule actions and the output,
// it decides which token lines are written and keeps the cookie bookkeeping.
// Each rule action hands its token over in one call.
#pragma once

#include <cstddef>

#include "output.h"

enum class t_state { SKIP = 0, MULTILINE = 1, MULTILINE_COOKIE = 2, COOKIE = 3 };

struct filter_state {
  bool filter_snarfage; // started with "--filter-snarfage"
  bool print;           // token lines are written only while this is set
  t_state state;        // where the filter stands
  bool cookie_was_last; // last token other than comment, blank space or line end was a cookie
};

// Owned here; the rule actions change it only through the calls below.
extern filter_state filter;

// Before scanning: filtering on or off, outside any region.
void filter_init(bool filter_snarfage);

// The helpers below stand in every row of the automaton; left to itself the
// compiler stops inlining them in so large a function, and a call that no
// longer sees the constant length also loses the short fixed-size copies.
#define FILTER_INLINE [[gnu::always_inline]] inline

// A token that is not a cookie: its line or record, written while printing.
// line is the name and its newline (see output_line).
FILTER_INLINE void filter_line(const char *line, size_t length) {
  if (filter.print)
    output_line(line, length);
  filter.cookie_was_last = false;
}

FILTER_INLINE void filter_record(const char *head, size_t head_length, const unsigned char *text,
                                 size_t length) {
  if (filter.print)
    output_record(head, head_length, text, length);
  filter.cookie_was_last = false;
}

// A string literal, written whole.
FILTER_INLINE void filter_literal(const unsigned char *text, size_t length) {
  if (filter.print)
    output_text_line(text, length);
  filter.cookie_was_last = false;
}

// Line ends and comments are layout: written while printing, they leave the
// cookie bookkeeping alone, so a cookie still counts as directly before the
// next token.
FILTER_INLINE void filter_layout_line(const char *line, size_t length) {
  if (filter.print)
    output_line(line, length);
}

FILTER_INLINE void filter_layout_record(const char *head, size_t head_length,
                                        const unsigned char *text, size_t length) {
  if (filter.print)
    output_record(head, head_length, text, length);
}

// An unrecognised byte: reported on standard error in every state.
FILTER_INLINE void filter_unrecognised(unsigned char byte) {
  output_report(byte);
  filter.cookie_was_last = false;
}

// The cookie and the two braces: their lines, and the steps of the filter.
void filter_cookie();
void filter_brace_open();
void filter_brace_close();
