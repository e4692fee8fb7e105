// The growth rule of the input buffer.
#include <gtest/gtest.h>

#include <climits>

#include "input.h"

namespace {

// 1073741823 is the largest capacity whose double, 2147483646, still fits an int.
TEST(InputGrowth, DoublesWhileTheDoubleFitsAnInt) {
  EXPECT_EQ(input_grown_capacity(16384), 32768);
  EXPECT_EQ(input_grown_capacity(1 << 29), 1 << 30);
  EXPECT_EQ(input_grown_capacity(1073741823), 2147483646);
}

// Doubling 2^30 would pass INT_MAX, so an eighth, 2^27, is added.
TEST(InputGrowth, GrowsByAnEighthPastTheIntRange) {
  EXPECT_EQ(input_grown_capacity(1 << 30), (1 << 30) + (1 << 27));
  EXPECT_EQ(input_grown_capacity(1207959552), 1207959552 + 150994944);
}

TEST(InputGrowth, RefusesSizesAnIntCannotHold) {
  EXPECT_EQ(input_grown_capacity(2147483646), 0);
  EXPECT_EQ(input_grown_capacity(INT_MAX - 100), 0);
  int64_t capacity = 16384, last = 0;
  while (capacity) {
    last = capacity;
    capacity = input_grown_capacity(capacity);
  }
  EXPECT_LE(last, INT_MAX);
  // Growth by an eighth fails only above 8/9 of INT_MAX, so the last capacity exceeds 7/8.
  EXPECT_GT(last, INT_MAX / 8 * 7);
}

} // namespace
