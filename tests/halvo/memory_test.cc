// The layer's heap use as a host meets it: an allocation that fails makes
// the text fail, not the host; a finished text leaves nothing behind. This
// executable stands in for malloc and its family to refuse or count the
// layer's allocations, so the sanitizers, which need them for themselves,
// leave it out.
#include "halvo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_HOOK_MALLOC 0
#else
#define KIT_HOOK_MALLOC 1
#endif

namespace {
bool armed;            // refuse the allocation after allocations_left more
long allocations_left; // while armed
bool refused;          // an allocation was refused since arming
bool tracking;         // count the blocks taken and given back
long live_blocks;
} // namespace

#if KIT_HOOK_MALLOC
namespace {
bool refuse() {
  if (!armed)
    return false;
  if (allocations_left-- > 0)
    return false;
  refused = true;
  return true;
}

void note_taken(const void *block) {
  if (tracking && block != nullptr)
    live_blocks++;
}
} // namespace

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);
extern "C" void __libc_free(void *block);

extern "C" void *malloc(size_t size) {
  if (refuse())
    return nullptr;
  void *block = __libc_malloc(size);
  note_taken(block);
  return block;
}

extern "C" void *calloc(size_t count, size_t size) {
  if (refuse())
    return nullptr;
  void *block = __libc_calloc(count, size);
  note_taken(block);
  return block;
}

extern "C" void *realloc(void *block, size_t size) {
  if (refuse())
    return nullptr;
  void *moved = __libc_realloc(block, size);
  if (block == nullptr)
    note_taken(moved);
  return moved;
}

extern "C" void free(void *block) {
  if (tracking && block != nullptr)
    live_blocks--;
  __libc_free(block);
}
#endif

namespace {

// The written value, in a fixed buffer: the layer's own allocations are the
// only ones made while they are watched.
std::string written(hl_value v) {
  static char buf[1 << 16];
  size_t n = hl_write(v, buf, sizeof buf);
  return std::string(buf, n < sizeof buf ? n : sizeof buf - 1);
}

// PREFIX, then COUNT copies of REPEATED (numbered when NUMBERED), then SUFFIX.
std::string text_of(const char *prefix, const char *repeated, int count, bool numbered,
                    const char *suffix) {
  std::string s = prefix;
  for (int i = 0; i < count; i++) {
    s.append(repeated);
    if (numbered)
      s.append(std::to_string(i));
  }
  return s.append(suffix);
}

// Texts that take memory at each place the layer does: the temporary pool
// (small and big blocks), the symbol table as it grows, a variable's copy,
// the reader's stack of open lists.
std::vector<std::string> texts_that_allocate() {
  return {
      "(define kept '(1 \"two\" (three . 4) #t))",
      text_of("'(", " s", 300, true, ")"),
      text_of("(define many '(", " m", 300, true, "))"),
      text_of("'", "(", 3000, false, "").append(3000, ')'),
      text_of("\"", "x", 100000, false, "\""),
      text_of("(define big \"", "y", 100000, false, "\") big"),
  };
}

TEST(Memory, EveryAllocationCanFailWithoutHarm) {
  if (!KIT_HOOK_MALLOC)
    GTEST_SKIP() << "malloc cannot be replaced under the sanitizers";
  const char *sentinel = "(define sentinel '(\"still\" here))";
  for (const std::string &text : texts_that_allocate()) {
    const std::string expected = written(hl_eval_str(text.c_str()));
    ASSERT_STRNE(expected.c_str(), "#<error>") << hl_last_error();
    refused = true;
    long n = 0;
    for (; refused; n++) {
      ASSERT_LT(n, 100000) << "no end to the allocations of " << text.substr(0, 40);
      // From a fresh layer each time, so that every symbol is made anew.
      hl_reset();
      ASSERT_FALSE(hl_is_error(hl_eval_str(sentinel)));
      testing::internal::CaptureStderr();
      refused = false;
      allocations_left = n;
      armed = true;
      hl_value v = hl_eval_str(text.c_str());
      armed = false;
      std::string shown = written(v);
      std::string message = hl_last_error();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the layer prints nothing";
      if (refused && hl_is_error(v))
        EXPECT_EQ(message, "out of memory") << "allocation " << n;
      else
        EXPECT_EQ(shown, expected) << "allocation " << n;
      // The layer is whole again once memory is back.
      EXPECT_EQ(written(hl_eval_str(text.c_str())), expected) << "after allocation " << n;
      EXPECT_EQ(written(hl_lookup("sentinel")), "(\"still\" here)") << "after allocation " << n;
    }
    EXPECT_GT(n, 1) << "no allocation refused in " << text.substr(0, 40);
  }
}

TEST(Memory, LookupTakesNoMemory) {
  if (!KIT_HOOK_MALLOC)
    GTEST_SKIP() << "malloc cannot be replaced under the sanitizers";
  ASSERT_FALSE(hl_is_error(hl_eval_str("(define looked-up 7)")));
  refused = false;
  allocations_left = 0;
  armed = true;
  hl_value found = hl_lookup("looked-up");
  hl_value missing = hl_lookup("never-defined-anywhere");
  armed = false;
  EXPECT_FALSE(refused);
  EXPECT_EQ(hl_integer(found), 7);
  EXPECT_EQ(missing, nullptr);
}

// Blocks the layer holds after a round of texts that each leave only their
// one variable behind, the earlier values and every other symbol released.
long live_after_round(int round) {
  std::string suffix = std::to_string(round);
  const std::string texts[] = {
      "'(fresh-" + suffix + " other-" + suffix + " \"text\" 5)",
      "unbound-" + suffix,
      "(define kept '(old-" + suffix + " (nested-" + suffix + ")))",
      "(define kept \"plain\") (define kept 'kept-" + suffix + ")",
      ") (define never-" + suffix + " 1)",
  };
  const std::string absent = "absent-" + suffix;
  tracking = true;
  for (const std::string &text : texts)
    hl_eval_str(text.c_str());
  hl_lookup(absent.c_str());
  tracking = false;
  return live_blocks;
}

TEST(Memory, FinishedTextsLeaveNothingBehind) {
  if (!KIT_HOOK_MALLOC)
    GTEST_SKIP() << "malloc cannot be counted under the sanitizers";
  hl_reset();
  live_blocks = 0;
  for (int round = 0; round < 50; round++)
    live_after_round(round);
  long warm = live_blocks;
  for (int round = 50; round < 5000; round++)
    live_after_round(round);
  EXPECT_LE(live_blocks, warm) << "blocks kept by 4,950 more rounds";
  EXPECT_EQ(written(hl_lookup("kept")), "kept-4999");

  tracking = true;
  hl_reset();
  tracking = false;
  EXPECT_EQ(live_blocks, 0) << "hl_reset gives back every block";
  EXPECT_EQ(hl_lookup("kept"), nullptr);
  EXPECT_EQ(written(hl_eval_str("(define kept 1) kept")), "1") << "usable again after the reset";
}

} // namespace
