#include "alloc.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "diagnostics.h"
#include "in_child.h"
#include "malloc_stand_in.h"

using kit_test::watch;

namespace {

// Run inside each death test's child, as the program entry does.
void start_like_the_program() {
  diagnostic_program_name = "./test";
  failure_exit_status = 2;
}

// The whole last line; the address sanitizer may warn before it. Where
// GoogleTest has only its simple expressions (Windows) there is no
// sanitizer, and the line is all of standard error.
// After abort() the emulator under qemu-user, or the C runtime on Windows,
// may add a line of its own.
#if GTEST_USES_POSIX_RE
constexpr const char *exhausted = "(^|\n)\\./test: memory exhausted\n$";
constexpr const char *exhausted_then_aborted =
    "(^|\n)\\./test: memory exhausted\n(qemu: uncaught target signal 6 [^\n]*\n)?$";
#else
constexpr const char *exhausted = "^\\./test: memory exhausted\n$";
constexpr const char *exhausted_then_aborted = "^\\./test: memory exhausted\n";
#endif

// The calls on block run in the child, so the parent's 16 bytes stay valid until the free at the
// end. The products here do not wrap: SIZE_MAX / 2 times 2 is SIZE_MAX - 1, so it is the size
// itself that has to be refused.
TEST(AllocDeathTest, ImpossibleRequestsEndTheProcess) {
  void *block = malloc(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EXIT((start_like_the_program(), malloc_or_die(SIZE_MAX)), testing::ExitedWithCode(2),
              exhausted);
  EXPECT_EXIT((start_like_the_program(), zalloc_or_die(SIZE_MAX)), testing::ExitedWithCode(2),
              exhausted);
  EXPECT_EXIT((start_like_the_program(), malloc_array_or_die(SIZE_MAX / 2, 2)),
              testing::ExitedWithCode(2), exhausted);
  EXPECT_EXIT((start_like_the_program(), realloc_or_die(block, SIZE_MAX)),
              testing::ExitedWithCode(2), exhausted);
  EXPECT_EXIT((start_like_the_program(), realloc_or_die(nullptr, SIZE_MAX - 1)),
              testing::ExitedWithCode(2), exhausted);
  EXPECT_EXIT((start_like_the_program(), realloc_array_or_die(block, SIZE_MAX / 4, 3)),
              testing::ExitedWithCode(2), exhausted);
  // block holds just 16 bytes, so the failure must come before the copy starts.
  EXPECT_EXIT((start_like_the_program(), memdup_or_die(block, SIZE_MAX)),
              testing::ExitedWithCode(2), exhausted);
  free(block);
}

TEST(AllocDeathTest, OverflowingProductsEndTheProcess) {
  const size_t half = SIZE_MAX / 2 + 1; // times 2 wraps to 0
  EXPECT_EXIT((start_like_the_program(), malloc_array_or_die(half, 2)), testing::ExitedWithCode(2),
              exhausted);
  // The wrapped product of 0 would be a request for 0 bytes, which a heap may grant, so the
  // multiplication itself has to be checked.
  EXPECT_EXIT((start_like_the_program(), realloc_array_or_die(nullptr, half, 2)),
              testing::ExitedWithCode(2), exhausted);
  EXPECT_EXIT((start_like_the_program(), calloc_or_die(half, 2)), testing::ExitedWithCode(2),
              exhausted);
  EXPECT_EXIT((start_like_the_program(), calloc_or_die(SIZE_MAX / 3, 5)),
              testing::ExitedWithCode(2), exhausted);
}

TEST(AllocDeathTest, StatusFollowsFailureExitStatus) {
  // The comma expression runs left to right, so 7 replaces the 2 from start-up before the
  // allocation fails.
  EXPECT_EXIT((start_like_the_program(), failure_exit_status = 7, malloc_or_die(SIZE_MAX)),
              testing::ExitedWithCode(7), exhausted);
}

// An exit with status 0 would report success, so with failure_exit_status at 0 the message is
// followed by an abort.
TEST(AllocDeathTest, ZeroFailureStatusAborts) {
  EXPECT_EXIT((start_like_the_program(), failure_exit_status = 0, die_out_of_memory()),
              support_test::aborted, exhausted_then_aborted);
}

TEST(AllocDeathTest, GrowthBeyondHalfTheAddressSpaceEndsTheProcess) {
  void *block = malloc(16);
  size_t n = SIZE_MAX / 2 + 1;
  EXPECT_EXIT((start_like_the_program(), grow_bytes(block, &n)), testing::ExitedWithCode(2),
              exhausted);
  // With a 64-bit size type this is 2^60 elements of 8 bytes, or 2^63 bytes; doubled, that is
  // 2^64, which wraps to 0.
  n = SIZE_MAX / 2 / 8 + 1;
  EXPECT_EXIT((start_like_the_program(), grow_array(block, &n, 8)), testing::ExitedWithCode(2),
              exhausted);
  // A first request whose byte size does not fit in the size type.
  n = SIZE_MAX / 8 + 1;
  // A null pointer makes n the first count, without doubling: 2^61 times 8 is again 2^64.
  EXPECT_EXIT((start_like_the_program(), grow_array(nullptr, &n, 8)), testing::ExitedWithCode(2),
              exhausted);
  free(block);
}

TEST(Alloc, ZeroByteRequestsReturnWithoutEnding) {
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << "malloc cannot be replaced under the sanitizers";
  // A heap that answers a zero-byte request with null: the null comes back
  // and the process goes on, except from calloc_or_die, which asks for one
  // byte instead. In a child, where an end of the process is seen.
  kit_test::run_result r = support_test::run_in_child([] {
    start_like_the_program();
    void *block = malloc_or_die(8);
    void *array = malloc_or_die(8);
    // Switched on just for the calls under test, and off again before the output below, as stdio
    // may allocate too.
    watch.zero_is_null = true;
    const void *answers[] = {
        malloc_or_die(0),
        malloc_array_or_die(0, 8),
        zalloc_or_die(0),
        memdup_or_die("x", 0),
        realloc_or_die(block, 0),          // frees block
        realloc_array_or_die(array, 0, 8), // frees array
    };
    void *one_byte = calloc_or_die(0, 8);
    watch.zero_is_null = false;
    for (const void *answer : answers)
      fputs(answer == nullptr ? "null\n" : "block\n", stdout);
    fputs(one_byte == nullptr ? "null\n" : "block\n", stdout);
    free(one_byte);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "null\nnull\nnull\nnull\nnull\nnull\nblock\n");
}

// calloc_nonzero gives null for an overflowing product instead of ending the process, and one byte
// for a product of 0. In the last row SIZE_MAX times SIZE_MAX wraps to 1, so an unchecked product
// would look like a small, valid request.
TEST(Alloc, CallocNonzero) {
  struct row {
    size_t n, s;
    bool null;
    size_t bytes;
  };
  const row rows[] = {
      {0, 4, false, 1},
      {4, 0, false, 1},
      {0, 0, false, 1},
      {3, 5, false, 15},
      {SIZE_MAX / 2 + 1, 2, true, 0},
      {2, SIZE_MAX / 2 + 1, true, 0},
      {SIZE_MAX, SIZE_MAX, true, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.n << " x " << r.s);
    auto p = static_cast<unsigned char *>(calloc_nonzero(r.n, r.s));
    EXPECT_EQ(p == nullptr, r.null);
    for (size_t i = 0; p != nullptr && i < r.bytes; ++i)
      EXPECT_EQ(p[i], 0);
    free(p);
  }
  auto p = static_cast<unsigned char *>(calloc_or_die(0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  free(p);
}

TEST(Alloc, ZallocFillsWithZero) {
  auto p = static_cast<unsigned char *>(zalloc_or_die(300));
  for (size_t i = 0; i < 300; ++i)
    ASSERT_EQ(p[i], 0) << i;
  free(p);
}

TEST(Alloc, ResizingKeepsTheContents) {
  auto p = static_cast<char *>(malloc_array_or_die(4, 2));
  memcpy(p, "1234567", 8);
  p = static_cast<char *>(realloc_array_or_die(p, 1000, 2));
  EXPECT_STREQ(p, "1234567");
  p = static_cast<char *>(realloc_or_die(p, 4000));
  EXPECT_STREQ(p, "1234567");
  free(p);
}

TEST(Alloc, GrowBytesDoublesFrom64) {
  size_t n = 0;
  // n is both input and output: null with 0 asks for the first size, and later calls pass back the
  // size last stored.
  auto p = static_cast<char *>(grow_bytes(nullptr, &n));
  EXPECT_EQ(n, 64u);
  memset(p, 'x', n);
  p = static_cast<char *>(grow_bytes(p, &n));
  EXPECT_EQ(n, 128u);
  EXPECT_EQ(p[63], 'x');
  memset(p, 'y', n); // all of the new size is usable
  p = static_cast<char *>(grow_bytes(p, &n));
  EXPECT_EQ(n, 256u);
  EXPECT_EQ(p[127], 'y');
  p[255] = 'z';
  free(p);
}

// From 0 the first count is 64 / element_size rounded down, but at least 1: 64 / 3 gives 21, while
// 64 / 100 gives 0 and becomes 1. A nonzero initial count is kept while the pointer is null; the
// next call, with a block, doubles it.
TEST(Alloc, GrowArrayFirstCount) {
  struct row {
    size_t initial, element_size, first;
  };
  const row rows[] = {{0, 1, 64}, {0, 8, 8},  {0, 100, 1}, {0, 64, 1},
                      {0, 65, 1}, {0, 3, 21}, {5, 8, 5},   {1, 1000, 1}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.initial << " of " << r.element_size);
    size_t n = r.initial;
    void *p = grow_array(nullptr, &n, r.element_size);
    EXPECT_EQ(n, r.first);
    memset(p, 0, n * r.element_size);
    p = grow_array(p, &n, r.element_size);
    EXPECT_EQ(n, r.first * 2);
    memset(p, 0, n * r.element_size);
    free(p);
  }
}

// The NUL in the middle would stop a string copy after one byte, so memcmp compares the full 4
// bytes.
TEST(Alloc, DuplicatesCopyEveryByte) {
  const char bytes[] = {'a', '\0', 'b', '\xff'};
  auto copy = static_cast<char *>(memdup_or_die(bytes, sizeof bytes));
  EXPECT_EQ(memcmp(copy, bytes, sizeof bytes), 0);
  free(copy);
  char *text = strdup_or_die("word with NUL");
  EXPECT_STREQ(text, "word with NUL");
  free(text);
  text = strdup_or_die("");
  EXPECT_STREQ(text, "");
  free(text);
}

} // namespace
