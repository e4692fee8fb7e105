// Fast scans over buffered input, for the rows whose bodies are long: the
// automaton would take them one byte per step. Each scan looks only at the
// bytes in [p, limit) and returns the first position there that stops the
// body, or limit when none does. Sixteen bytes at a time where SSE2 is
// available (always on x86-64), one at a time elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "input.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The first newline, or limit.
inline const unsigned char *scan_to_newline(const unsigned char *p, const unsigned char *limit) {
  const void *found = memchr(p, '\n', static_cast<size_t>(limit - p));
  return found ? static_cast<const unsigned char *>(found) : limit;
}

// The first "*", or limit.
inline const unsigned char *scan_to_star(const unsigned char *p, const unsigned char *limit) {
  const void *found = memchr(p, '*', static_cast<size_t>(limit - p));
  return found ? static_cast<const unsigned char *>(found) : limit;
}

// The first byte that is a or b, or limit.
inline const unsigned char *scan_to_either(const unsigned char *p, const unsigned char *limit,
                                           unsigned char a, unsigned char b) {
#ifdef __SSE2__
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b));
  for (; limit - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
    if (hits)
      return p + __builtin_ctz(hits);
  }
#endif
  while (p < limit && *p != a && *p != b)
    ++p;
  return p;
}

inline bool is_letter_or_digit(unsigned char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26 ||
         static_cast<unsigned char>(c - '0') < 10 || c == '_';
}

// The first byte that is neither a letter ("A" to "Z", "a" to "z", "_") nor a
// digit. No limit is needed: the end mark (0) after the buffered bytes stops
// the scan, and the buffer can be read INPUT_OVERREAD bytes past it, more
// than the 15 a chunk that starts at the end mark reaches, so a chunk may
// hold bytes past the end mark, which decide nothing.
static_assert(INPUT_OVERREAD >= 15, "a chunk read at the end mark stays in the buffer");

inline const unsigned char *scan_letters_digits(const unsigned char *p) {
#ifdef __SSE2__
  // Unsigned range tests through signed compares: x - low lies in [0, n)
  // exactly when x - low - 128 lies in [-128, n - 128).
  const __m128i case_bit = _mm_set1_epi8(0x20);
  const __m128i to_a = _mm_set1_epi8(static_cast<char>(128 - 'a')),
                letters = _mm_set1_epi8(26 - 128);
  const __m128i to_0 = _mm_set1_epi8(static_cast<char>(128 - '0')),
                digits = _mm_set1_epi8(10 - 128);
  const __m128i underscore = _mm_set1_epi8('_');
  for (;; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(v, case_bit), to_a), letters);
    __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(v, to_0), digits);
    __m128i in = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(v, underscore));
    unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(in)) & 0xFFFF;
    if (out)
      return p + __builtin_ctz(out);
  }
#else
  while (is_letter_or_digit(*p))
    ++p;
  return p;
#endif
}

// Whether c, after a space, may make that space part of a longer blank-space
// or line-end match: a blank or newline continues it, a backslash may start a
// splice. The end mark (0) counts too, so that the byte after a space may
// always be looked at.
struct blank_followers {
  bool may_extend[256];
};

constexpr blank_followers make_blank_followers() {
  constexpr char followers[] = " \n\t\v\f\\"; // and the end mark, its terminator
  blank_followers t{};
  for (unsigned char c : followers)
    t.may_extend[c] = true;
  return t;
}

inline constexpr blank_followers BLANK_FOLLOWERS = make_blank_followers();

inline bool may_extend_blank(unsigned char c) {
  return BLANK_FOLLOWERS.may_extend[c];
}
