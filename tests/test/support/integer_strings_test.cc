#include "integer_strings.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

int sign(int v) {
  return (v > 0) - (v < 0);
}

struct comparison {
  const char *a;
  const char *b;
  int result;
};

// Exact results: callers test only the sign, but the digit difference is
// what the comparison is defined to return.
const comparison worked_examples[] = {
    {"-0", "0", 0},    {"0", "-0", 0},      {"007", "7", 0},  {"-007", "-7", 0},
    {"-12", "-3", -1}, {"-5", "-7", 2},     {"15", "17", -2}, {"99999999999999999999", "1", 1},
    {"100", "99", 1},  {"-100", "-99", -1}, {"5", "-3", 1},   {"-3", "5", -1},
    {"12 ", "12", 0},  {"-", "0", 0},
};

TEST(CompareIntegerStrings, WorkedExamples) {
  for (const auto &c : worked_examples) {
    SCOPED_TRACE(std::string("a=«") + c.a + "» b=«" + c.b + "»");
    EXPECT_EQ(compare_integer_strings(c.a, c.b), c.result);
  }
}

// Signs only, each checked in both directions.
const comparison edge_cases[] = {
    {"-0", "0", 0},
    {"-000", "", 0},
    {"-", "0", 0},
    {"", "0", 0},
    {"-", "", 0},
    {"0000000000000000000000001", "1", 0},
    {"18446744073709551616", "18446744073709551615", 1},
    {"-18446744073709551616", "-18446744073709551615", -1},
    {"-99999999999999999999999", "-1", -1},
    {"-1", "0", -1},
    {"12\t", "12", 0},
    {"12 and more", "12", 0},
    {"12x9", "12", 0},
    {"+5", "0", 0},  // a plus sign ends the number at once
    {" 5", "0", 0},  // so does a leading blank
    {"--5", "0", 0}, // only the first byte may be a sign
    {"-0005", "-5", 0},
    {"-0", "-00000", 0},
    {"0", "-1", 1},
    {"-0", "1", -1},
    {"000", "-0001", 1},
    {"123456789012345678901234567890", "123456789012345678901234567891", -1},
    {"-123456789012345678901234567890", "-123456789012345678901234567891", 1},
    {"9", "10", -1},
    {"-9", "-10", 1},
    {"10", "10", 0},
    {"-10", "-10", 0},
    {"1\x80", "1", 0},
    {"\xb9", "0", 0}, // a high byte is no digit
};

TEST(CompareIntegerStrings, SignOfEdgeCases) {
  for (const auto &c : edge_cases) {
    SCOPED_TRACE(std::string("a=«") + c.a + "» b=«" + c.b + "»");
    EXPECT_EQ(sign(compare_integer_strings(c.a, c.b)), c.result);
    EXPECT_EQ(sign(compare_integer_strings(c.b, c.a)), -c.result);
  }
}

TEST(CompareIntegerStrings, ResultIsDigitDifferenceOrUnit) {
  EXPECT_EQ(compare_integer_strings("19", "11"), 8);
  EXPECT_EQ(compare_integer_strings("-19", "-11"), -8);
  EXPECT_EQ(compare_integer_strings("0", "9"), -1); // the zero is skipped: no digits against one
  EXPECT_EQ(compare_integer_strings("1", "9"), -8);
}

TEST(CompareIntegerStrings, ReadsOnlyUpToTheEndOfTheNumber) {
  // The bytes after the terminating blank are not NUL-terminated digits; a
  // reader that went on would see a different value.
  char a[] = {'4', '2', ' ', '9', '9', '\0'};
  EXPECT_EQ(compare_integer_strings(a, "42"), 0);
}

TEST(CompareIntegerStrings, LeavesErrnoAlone) {
  errno = 4242;
  compare_integer_strings("-123", "456");
  char buf[UINT64_DECIMAL_BUFSIZE];
  format_uint64_decimal(77, buf);
  EXPECT_EQ(errno, 4242);
}

struct conversion {
  uint64_t value;
  const char *text;
};

const conversion conversions[] = {
    {0, "0"},
    {9, "9"},
    {10, "10"},
    {42, "42"},
    {4294967295u, "4294967295"},
    {4294967296u, "4294967296"},
    {18446744073709551615u, "18446744073709551615"},
};

TEST(FormatUint64Decimal, DigitsEndAtByte19) {
  for (const auto &c : conversions) {
    SCOPED_TRACE(c.text);
    char buf[UINT64_DECIMAL_BUFSIZE];
    memset(buf, '#', sizeof buf);
    const char *first = format_uint64_decimal(c.value, buf);
    size_t digits = strlen(c.text);
    EXPECT_EQ(first, buf + 20 - digits);
    EXPECT_STREQ(first, c.text);
    EXPECT_EQ(buf[20], '\0');
    for (const char *p = buf; p < first; ++p)
      EXPECT_EQ(*p, '#') << "byte " << (p - buf) << " before the digits was written";
  }
}

} // namespace
