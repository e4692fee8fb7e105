// What the rows of rules.re call beyond the automaton: the refill that
// moves the positions in and out of the input state, the fast scans that
// take the rest of the long rows, and what failed scans proved. Included by
// rules.re alone; every helper is inlined into the automaton's function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast_scan.h"
#include "input.h"

// The helpers below take the positions by reference. Each is inlined into
// the automaton's function: a call left out of line would take the
// positions' addresses, and they would live in memory for the whole loop
// instead of in registers.
#define ROW_HELPER [[gnu::always_inline]] static inline

// The automaton works on local copies of the positions; they go back into
// the input state only around a refill.
ROW_HELPER bool refill(const unsigned char *&token, const unsigned char *&cursor,
                       const unsigned char *&marker, const unsigned char *&limit) {
  input.token = token;
  input.cursor = cursor;
  input.marker = marker;
  input.limit = limit;
  bool ended = input_fill();
  token = input.token;
  cursor = input.cursor;
  marker = input.marker;
  limit = input.limit;
  return !ended;
}

// Some rows match only the opening bytes of their pattern in the automaton
// (the whole pattern stands in the comment above the row); a helper called
// from the row's action takes the rest with a fast scan, refilling where the
// automaton would, and says whether the whole pattern matched. When it did
// not, the action falls back to the match that backing up would have found:
// the longest one of the other rows, which for these openings is one byte
// (or an "L" identifier).
#define POSITIONS tok, cur, mar, lim

// A refill from inside an action; p points into the match in progress and
// follows its bytes as they move. False at the end of input.
ROW_HELPER bool refill_at(const unsigned char *&p, const unsigned char *&tok,
                          const unsigned char *&cur, const unsigned char *&mar,
                          const unsigned char *&lim) {
  size_t at = static_cast<size_t>(p - tok);
  cur = p;
  bool more = refill(tok, cur, mar, lim);
  p = tok + at;
  return more;
}

// What failed scans have proved about the bytes after them, as offsets in
// the stream. An opening that nothing closes sends its scan to the end of
// input (or to a splice, for a literal); backing up then scans the same
// bytes again, and every later opening of the same kind would repeat the
// failed scan. These facts let such an opening fail at once, with the match
// a full scan would give, so every input is scanned in linear time.
struct scan_proofs {
  // No newline from here to the end of input.
  int64_t no_newline_from;
  // A comment body scanned from here, with no star pending, never closes.
  int64_t open_comment_from;
  // A literal body scanned from any offset in [from, to] fails at to; one
  // pair for each quote (0: apostrophe, 1: double quote).
  int64_t literal_from[2], literal_to[2];
};

static scan_proofs proofs;

static constexpr int64_t NOTHING_PROVED = INT64_MAX;

static void proofs_init() {
  proofs.no_newline_from = NOTHING_PROVED;
  proofs.open_comment_from = NOTHING_PROVED;
  proofs.literal_from[0] = proofs.literal_from[1] = NOTHING_PROVED;
  proofs.literal_to[0] = proofs.literal_to[1] = 0;
}

static inline int64_t stream_offset(const unsigned char *p) {
  return input.dropped + (p - input.buffer);
}

// A literal body scanned from start failed at end: so does every body of
// that quote scanned from between them. Returns the failure.
static bool literal_fails(int kind, int64_t start, const unsigned char *end) {
  proofs.literal_from[kind] = start;
  proofs.literal_to[kind] = stream_offset(end);
  return false;
}

// After "#": any bytes but a newline, then the newline.
ROW_HELPER bool line_rest(const unsigned char *&tok, const unsigned char *&cur,
                          const unsigned char *&mar, const unsigned char *&lim) {
  const int64_t start = stream_offset(cur);
  if (start >= proofs.no_newline_from)
    return false;
  const unsigned char *p = cur;
  for (;;) {
    p = scan_to_newline(p, lim);
    if (p < lim) {
      cur = p + 1;
      return true;
    }
    if (!refill_at(p, POSITIONS)) {
      proofs.no_newline_from = start;
      return false;
    }
  }
}

// After "/*": body units, then "*/". A "*" takes the byte after it as one
// unit unless that byte is "/", so the stars of a run pair up and a run
// before a "/" closes the comment only when its length is odd.
ROW_HELPER bool comment_rest(const unsigned char *&tok, const unsigned char *&cur,
                             const unsigned char *&mar, const unsigned char *&lim) {
  const int64_t start = stream_offset(cur);
  const unsigned char *p = cur;
  if (start >= proofs.open_comment_from) {
    // An earlier body scan passed this point and reached the end of input,
    // so everything up to there is buffered and held no closing that scan
    // could see. This scan can differ from it only while one of them has a
    // star pending, that is within the run of stars starting here: past
    // the first other byte both have none pending and go the same way.
    while (p < lim && *p == '*')
      ++p;
    if (p < lim && *p == '/' && (p - cur) % 2 == 1) {
      cur = p + 1;
      return true;
    }
    return false;
  }
  for (;;) {
    p = scan_to_star(p, lim);
    if (lim - p >= 2) {
      if (p[1] == '/') {
        cur = p + 2;
        return true;
      }
      p += 2;
    } else if (!refill_at(p, POSITIONS)) {
      proofs.open_comment_from = start;
      return false;
    }
  }
}

// After the opening quote of a string or character literal: units (an
// escape unit, or a byte other than backslash and the quote), then the
// quote; a character literal needs at least one unit.
ROW_HELPER bool literal_rest(unsigned char quote, bool needs_unit, const unsigned char *&tok,
                             const unsigned char *&cur, const unsigned char *&mar,
                             const unsigned char *&lim) {
  // A later opening quote inside a failed body was an escaped one there (an
  // unescaped one would have closed it), so its body starts where the
  // failed scan had no escape pending, and goes on as that scan did.
  const int kind = quote == '"';
  const int64_t start = stream_offset(cur);
  if (start >= proofs.literal_from[kind] && start <= proofs.literal_to[kind])
    return false;
  const size_t body = static_cast<size_t>(cur - tok);
  const unsigned char *p = cur;
  for (;;) {
    p = scan_to_either(p, lim, quote, '\\');
    if (p < lim && *p == quote) {
      if (needs_unit && static_cast<size_t>(p - tok) == body)
        return false;
      cur = p + 1;
      return true;
    }
    if (lim - p >= 2) {
      // A backslash before a newline is no escape unit, nor any other unit.
      if (p[1] == '\n')
        return literal_fails(kind, start, p);
      p += 2;
    } else if (!refill_at(p, POSITIONS)) {
      return literal_fails(kind, start, lim);
    }
  }
}

// After the first letter of an identifier: any letters and digits.
ROW_HELPER void identifier_rest(const unsigned char *&tok, const unsigned char *&cur,
                                const unsigned char *&mar, const unsigned char *&lim) {
  const unsigned char *p = cur;
  do
    p = scan_letters_digits(p);
  while (p == lim && refill_at(p, POSITIONS));
  cur = p;
}
