// The documentation-cookie filter and the process-wide state it shares with
// the rule actions.
#pragma once

enum t_state { SKIP = 0, MULTILINE = 1, MULTILINE_COOKIE = 2, COOKIE = 3 };

extern int filter_snarfage; // started with "--filter-snarfage"
extern int print;           // token lines are written only while this is 1
extern t_state state;       // where the filter stands
extern int cookie_was_last; // last token other than comment, blank space or line end was a cookie

// Writes the "snarf_cookie" line, stepping the filter around the write when
// it is on. The caller sets cookie_was_last afterwards.
void filter_cookie();

// Run after the "brace_open" / "brace_close" line has been written and
// before cookie_was_last is cleared.
void filter_after_brace_open();
void filter_after_brace_close();
