// Checks compare_integer_strings against a plain comparison of the digit
// strings, and format_uint64_decimal against the C library's formatting.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "integer_strings.h"

namespace {

void require(bool ok) {
  if (!ok)
    abort();
}

// Sign and significant digits of number text.
struct number {
  int sign;
  std::string digits;
};

number parse(const std::string &s) {
  size_t i = 0;
  bool negative = !s.empty() && s[0] == '-';
  if (negative)
    i = 1;
  size_t end = i;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9')
    ++end;
  while (i < end && s[i] == '0')
    ++i;
  number n{0, s.substr(i, end - i)};
  if (!n.digits.empty())
    n.sign = negative ? -1 : 1;
  return n;
}

int reference_compare(const std::string &a, const std::string &b) {
  number x = parse(a);
  number y = parse(b);
  if (x.sign != y.sign)
    return x.sign < y.sign ? -1 : 1;
  int magnitude = 0;
  if (x.digits.size() != y.digits.size())
    magnitude = x.digits.size() < y.digits.size() ? -1 : 1;
  else
    magnitude = x.digits.compare(y.digits) < 0 ? -1 : x.digits == y.digits ? 0 : 1;
  return x.sign < 0 ? -magnitude : magnitude;
}

// Most bytes become digits, signs and blanks; the rest stay as junk.
char shape(uint8_t byte) {
  static const char alphabet[] = "0123456789--0 \t9";
  return byte < 0xC0 ? alphabet[byte % 16] : static_cast<char>(byte);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size >= 8) {
    uint64_t value;
    memcpy(&value, data, 8);
    // Small values are rare in random bytes; the first byte picks a width.
    if ((data[0] & 3) == 0)
      value %= 1000;
    char buf[UINT64_DECIMAL_BUFSIZE];
    memset(buf, '#', sizeof buf);
    char expected[32];
    int len = snprintf(expected, sizeof expected, "%" PRIu64, value);
    char *first = format_uint64_decimal(value, buf);
    require(first == buf + 20 - len);
    require(strcmp(first, expected) == 0);
    for (char *p = buf; p < first; ++p)
      require(*p == '#');
  }

  std::string a, b;
  size_t i = 0;
  bool raw = size > 0 && (data[0] & 0x80);
  for (; i < size && data[i] != 0xFF; ++i)
    a += raw ? static_cast<char>(data[i]) : shape(data[i]);
  for (++i; i < size; ++i)
    b += raw ? static_cast<char>(data[i]) : shape(data[i]);
  a.resize(strlen(a.c_str()));
  b.resize(strlen(b.c_str()));

  int result = compare_integer_strings(a.c_str(), b.c_str());
  require(result >= -9 && result <= 9);
  int sign = (result > 0) - (result < 0);
  require(sign == reference_compare(a, b));
  int mirrored = compare_integer_strings(b.c_str(), a.c_str());
  require(((mirrored > 0) - (mirrored < 0)) == -sign);
  return 0;
}
