// The layer's heap use as a host meets it: an allocation that fails makes
// the text fail, not the host; a finished text leaves nothing behind.
#include "halvo.h"
#include "malloc_stand_in.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using kit_test::watch;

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
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << KIT_NO_MALLOC_STAND_IN;
  const char *sentinel = "(define sentinel '(\"still\" here))";
  for (const std::string &text : texts_that_allocate()) {
    const std::string expected = written(hl_eval_str(text.c_str()));
    ASSERT_STRNE(expected.c_str(), "#<error>") << hl_last_error();
    watch.refused = true;
    long n = 0;
    for (; watch.refused; n++) {
      ASSERT_LT(n, 100000) << "no end to the allocations of " << text.substr(0, 40);
      // From a fresh layer each time, so that every symbol is made anew.
      hl_reset();
      ASSERT_FALSE(hl_is_error(hl_eval_str(sentinel)));
      testing::internal::CaptureStderr();
      kit_test::refuse_after(n);
      hl_value v = hl_eval_str(text.c_str());
      kit_test::stop_refusing();
      std::string shown = written(v);
      std::string message = hl_last_error();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the layer prints nothing";
      if (watch.refused && hl_is_error(v))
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
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << KIT_NO_MALLOC_STAND_IN;
  ASSERT_FALSE(hl_is_error(hl_eval_str("(define looked-up 7)")));
  kit_test::refuse_after(0);
  hl_value found = hl_lookup("looked-up");
  hl_value missing = hl_lookup("never-defined-anywhere");
  kit_test::stop_refusing();
  EXPECT_FALSE(watch.refused);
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
  watch.tracking = true;
  for (const std::string &text : texts)
    hl_eval_str(text.c_str());
  hl_lookup(absent.c_str());
  watch.tracking = false;
  return watch.live_blocks;
}

TEST(Memory, FinishedTextsLeaveNothingBehind) {
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << KIT_NO_MALLOC_STAND_IN;
  hl_reset();
  watch.live_blocks = 0;
  for (int round = 0; round < 50; round++)
    live_after_round(round);
  long warm = watch.live_blocks;
  for (int round = 50; round < 5000; round++)
    live_after_round(round);
  EXPECT_LE(watch.live_blocks, warm) << "blocks kept by 4,950 more rounds";
  EXPECT_EQ(written(hl_lookup("kept")), "kept-4999");

  watch.tracking = true;
  hl_reset();
  watch.tracking = false;
  EXPECT_EQ(watch.live_blocks, 0) << "hl_reset gives back every block";
  EXPECT_EQ(hl_lookup("kept"), nullptr);
  EXPECT_EQ(written(hl_eval_str("(define kept 1) kept")), "1") << "usable again after the reset";
}

} // namespace
