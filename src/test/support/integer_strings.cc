#include "integer_strings.h"

#include <cstddef>

namespace {

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

const unsigned char *skip_zeros(const unsigned char *p) {
  while (*p == '0')
    ++p;
  return p;
}

size_t digit_run(const unsigned char *p) {
  size_t n = 0;
  while (is_digit(p[n]))
    ++n;
  return n;
}

// Both pointers stand at the first significant digit (or the end) of two
// numbers of the same sign. Returns the comparison of their magnitudes: the
// longer run of digits is larger, else the first differing digit decides.
int compare_magnitudes(const unsigned char *a, const unsigned char *b) {
  while (*a == *b && is_digit(*a)) {
    ++a;
    ++b;
  }
  int x = *a;
  int y = *b;
  size_t la = digit_run(a);
  size_t lb = digit_run(b);
  if (la != lb)
    return la > lb ? 1 : -1;
  if (la == 0)
    return 0;
  return x - y;
}

} // namespace

int compare_integer_strings(const char *a_text, const char *b_text) {
  auto a = reinterpret_cast<const unsigned char *>(a_text);
  auto b = reinterpret_cast<const unsigned char *>(b_text);
  bool a_negative = *a == '-';
  bool b_negative = *b == '-';

  if (a_negative && !b_negative) {
    a = skip_zeros(a + 1);
    if (is_digit(*a))
      return -1;
    b = skip_zeros(b);
    return is_digit(*b) ? -1 : 0;
  }
  if (b_negative && !a_negative) {
    b = skip_zeros(b + 1);
    if (is_digit(*b))
      return 1;
    a = skip_zeros(a);
    return is_digit(*a) ? 1 : 0;
  }
  if (a_negative) {
    // Both below zero: the larger magnitude is the smaller number.
    return compare_magnitudes(skip_zeros(b + 1), skip_zeros(a + 1));
  }
  return compare_magnitudes(skip_zeros(a), skip_zeros(b));
}

char *format_uint64_decimal(uint64_t value, char *buf) {
  char *p = buf + UINT64_DECIMAL_BUFSIZE - 1;
  *p = '\0';
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return p;
}
