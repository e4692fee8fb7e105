// Decimal integers as text: comparison of any length, and the writing of a
// byte count for the "-l" length form.
#pragma once

#include <cstdint>

// 20 digits of the largest unsigned 64-bit value and the NUL.
constexpr int UINT64_DECIMAL_BUFSIZE = 21;

// Negative, zero or positive as a is below, equal to or above b. Reads an
// optional leading "-" and the digits after it; the first non-digit ends the
// number. No range limit, no allocation, errno untouched.
int compare_integer_strings(const char *a, const char *b);

// Writes value's digits so that they end at buf[19] with the NUL at buf[20];
// returns the first digit. buf holds at least UINT64_DECIMAL_BUFSIZE bytes.
char *format_uint64_decimal(uint64_t value, char *buf);
