/*
 * Tests the quoting functions that return their text in numbered slots, along with the variants
 * that fill a caller's buffer or return an allocated copy. Slots, global options and the high-byte
 * switch are process-wide, so state left by one test is seen by the next; a test that changes the
 * global style or the switch puts it back before it ends. Checks on the slots' starting state go
 * through a fresh copy of the program and run inside EXPECT_EXIT, where the body must finish with
 * exit(0) to pass.
 */
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "diagnostics.h"
#include "fresh_copy.h"
#include "in_child.h"
#include "locale_selection.h"
#include "quote.h"

namespace {

class QuoteSlots : public testing::Test {
protected:
  // The setlocale call comes last so that "C" is the locale in force. The expected escapes depend
  // on it: bytes such as 0xe9 are not printable there.
  void SetUp() override {
    ensure_locale_selected();
    setlocale(LC_ALL, "C");
  }
};

// The slot tests need the vector as the process starts, so they run in a
// freshly started copy of the test program; a failed check ends it with 1.
#define CHECK(cond)                                                                                \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #cond);                             \
      _exit(1);                                                                                    \
    }                                                                                              \
  } while (0)

void slot_zero_moves_to_the_heap_past_255_bytes() {
  CHECK(quote_slots[0].text == slot_zero_storage);
  CHECK(quote_slots[0].size == 256);
  // The largest word that fits the static storage: 253 bytes, two quotes and the terminating NUL
  // make exactly 256.
  std::string word(253, 'w');
  char *text = quote_word(word.c_str());
  CHECK(text == slot_zero_storage);
  CHECK(strlen(text) == 255);
  CHECK(text[0] == '`' && text[254] == '\'');

  // One byte more needs 254 + 2 + 1 = 257, so the slot has to leave the static storage and take a
  // buffer of just that size.
  word += 'w';
  text = quote_word(word.c_str());
  CHECK(text != slot_zero_storage);
  CHECK(quote_slots[0].text == text);
  CHECK(quote_slots[0].size == 257);
  CHECK(strlen(text) == 256);
  CHECK(text[255] == '\'');

  // The slot keeps its larger buffer for later words.
  char *short_text = quote_word("x");
  CHECK(short_text == text);
  CHECK(strcmp(short_text, "`x'") == 0);
  CHECK(quote_slots[0].size == 257);

  // Growing the vector keeps slot 0's heap buffer.
  char *second = quote_word_in_slot(1, "y");
  CHECK(quote_slot_count == 2);
  CHECK(quote_slots[0].text == text);
  CHECK(strcmp(second, "`y'") == 0);
  CHECK(strcmp(quote_slots[0].text, "`x'") == 0);
  // EXPECT_EXIT waits for the process to end with status 0; a plain return from this function
  // would count as a failure.
  exit(0);
}

void vector_growth_keeps_the_static_storage() {
  CHECK(quote_slot_count == 1);
  // Using slot 3 first makes the vector four entries long. Slots 1 and 2 come into being without a
  // buffer, and slot 0 must go on pointing at the static storage.
  char *third = quote_word_in_slot(3, "three");
  CHECK(quote_slot_count == 4);
  CHECK(strcmp(third, "`three'") == 0);
  CHECK(quote_slots[0].text == slot_zero_storage);
  CHECK(quote_slots[0].size == 256);
  CHECK(quote_slots[1].text == nullptr && quote_slots[1].size == 0);
  CHECK(quote_slots[2].text == nullptr && quote_slots[2].size == 0);
  // Seven characters and the NUL: a slot's first buffer is sized to its text, here 8 bytes.
  CHECK(quote_slots[3].size == strlen("`three'") + 1);
  CHECK(quote_word("zero") == slot_zero_storage);
  // Two slots hold two words at once.
  char *one = quote_word_in_slot(1, "one");
  char *zero = quote_word_in_slot(0, "nil");
  CHECK(strcmp(one, "`one'") == 0 && strcmp(zero, "`nil'") == 0 && strcmp(third, "`three'") == 0);
  exit(0);
}

TEST_F(QuoteSlots, SlotZeroMovesToTheHeapPast255Bytes) {
  // A true result means the test is finished in this process; only the fresh copy goes on to the
  // check below.
  if (kit_test::ran_in_fresh_copy())
    return;
  EXPECT_EXIT(slot_zero_moves_to_the_heap_past_255_bytes(), testing::ExitedWithCode(0), "");
}

TEST_F(QuoteSlots, VectorGrowthKeepsTheStaticStorage) {
  if (kit_test::ran_in_fresh_copy())
    return;
  EXPECT_EXIT(vector_growth_keeps_the_static_storage(), testing::ExitedWithCode(0), "");
}

TEST_F(QuoteSlots, NegativeSlotAborts) {
  EXPECT_EXIT(quote_in_slot(-1, "x", SIZE_MAX, nullptr), support_test::aborted, "");
}

TEST_F(QuoteSlots, QuoteWordReusesSlotZero) {
  // The returned pointer belongs to slot 0, so the next call that uses the slot overwrites the
  // text. That is why first reads as the second word below, and why a caller needing two words at
  // once must use two slots.
  char *first = quote_word("first");
  EXPECT_STREQ(first, "`first'");
  char *second = quote_word("second");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "`second'");
  EXPECT_EQ(quote_default("x"), first);
}

TEST_F(QuoteSlots, LongWordsInManySlots) {
  // Sizes around every growth step, in slots used out of order.
  for (int slot : {2, 0, 5, 1}) {
    // Each \x01 byte turns into four characters, so 250 bytes give 4 * 250 + 2 = 1002 characters
    // and 4000 give 16002. The closing 10 checks that a short word is right in a buffer grown for
    // a much longer one.
    for (size_t len : {0u, 1u, 250u, 253u, 254u, 255u, 600u, 4000u, 10u}) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << ", " << len << " bytes");
      std::string word(len, '\x01');
      std::string expected = "`";
      for (size_t i = 0; i < len; ++i)
        expected += "\\001";
      expected += "'";
      EXPECT_EQ(quote_word_in_slot(slot, word.c_str()), expected);
      EXPECT_GE(quote_slots[slot].size, expected.size() + 1);
    }
  }
}

TEST_F(QuoteSlots, EntryPointsFixStyleSlotAndOptions) {
  EXPECT_STREQ(quote_slot_style(1, STYLE_C, "a\"b"), "\"a\\\"b\"");
  // The explicit length of 3 takes in the embedded NUL, which comes out as \000. In the next line
  // a length of 1 stops before the blank, so the shell style has nothing to quote.
  EXPECT_STREQ(quote_slot_style_len(1, STYLE_ESCAPE, "a\0b", 3), "a\\000b");
  EXPECT_STREQ(quote_slot_style_len(1, STYLE_SHELL, "a b", 1), "a");
  EXPECT_STREQ(quote_slot_default(1, "it's a\n"), "it's a\n"); // global options: literal
  EXPECT_STREQ(quote_default("x:y"), "x:y");
  EXPECT_STREQ(quote_colon("x:y"), "x:y");
  EXPECT_STREQ(quote_extra_char("x:y", 'x'), "x:y");

  quoting_options options = {};
  options.style = STYLE_SHELL_ALWAYS;
  char buf[16];
  // SIZE_MAX as the length means the word runs to its NUL. The result counts characters without
  // the terminator: 'it'\''s' is 9.
  EXPECT_EQ(quote_buffer_with(buf, sizeof buf, "it's", SIZE_MAX, &options), 9u);
  EXPECT_STREQ(buf, "'it'\\''s'");
  EXPECT_STREQ(quote_in_slot(2, "a b", SIZE_MAX, &options), "'a b'");
  // Null options select the global ones, which are still literal here.
  EXPECT_EQ(quote_buffer_with(buf, sizeof buf, "a b", SIZE_MAX, nullptr), 3u);
  EXPECT_STREQ(buf, "a b");

  // With the global options in an escaping style the extra byte is escaped.
  assign_quoting_style(nullptr, STYLE_ESCAPE);
  EXPECT_STREQ(quote_colon("x:y"), "x\\:y");
  EXPECT_STREQ(quote_extra_char("x:y", 'y'), "x:\\y");
  EXPECT_STREQ(quote_slot_default(0, "a\tb:"), "a\\tb:");
  // The set is an array of 32-bit words: ':' is 58, so its bit lies in word 1. quote_colon must
  // add it to a copy of the options, not to the global ones.
  EXPECT_EQ(global_quoting_options.extra_escaped[':' / 32], 0u); // the global set is untouched
  // The global style outlives this test, so it goes back to literal for those that follow.
  assign_quoting_style(nullptr, STYLE_LITERAL);
}

TEST_F(QuoteSlots, QuoteWordRestoresTheHighByteSwitch) {
  // 0xe9 is 351 in octal. The locale style escapes it while the switch is off, but quote_word
  // passes it through and must leave the switch as it found it, off here and on further down.
  EXPECT_STREQ(quote_with_style(STYLE_LOCALE, "\xe9"), "`\\351'");
  EXPECT_STREQ(quote_word("\xe9"), "`\xe9'");
  EXPECT_FALSE(quote_high_bytes_verbatim);
  quote_high_bytes_verbatim = true;
  EXPECT_STREQ(quote_word_in_slot(1, "\xe9"), "`\xe9'");
  EXPECT_TRUE(quote_high_bytes_verbatim);
  EXPECT_STREQ(quote_with_style(STYLE_ESCAPE, "\xe9"), "\xe9");
  quote_high_bytes_verbatim = false;
}

TEST_F(QuoteSlots, QuoteAllocReturnsAnExactCopy) {
  quoting_options options = {};
  options.style = STYLE_LOCALE;
  char *text = quote_alloc("a'b", SIZE_MAX, &options);
  EXPECT_STREQ(text, "`a\\'b'");
  free(text);
  text = quote_alloc("a\0b", 3, nullptr);
  // Compares four bytes, the embedded NUL and the terminator included; a string comparison would
  // stop after the "a".
  EXPECT_EQ(memcmp(text, "a\0b", 4), 0);
  free(text);
  std::string big(5000, '\n');
  text = quote_alloc(big.c_str(), SIZE_MAX, &options);
  // Each newline becomes the two characters \n, and the quotes add two more: 10002.
  EXPECT_EQ(strlen(text), 2u + 2 * 5000);
  free(text);
}

TEST_F(QuoteSlots, EveryEntryPointLeavesErrnoAlone) {
  quoting_options options = {};
  options.style = STYLE_C;
  std::string big(3000, '\x7f');
  // Sets errno again after each check, so that one function's failure is not also reported against
  // the next.
  auto check = [](const char *what) {
    EXPECT_EQ(errno, 4321) << what;
    errno = 4321;
  };
  char buf[8];
  errno = 4321;
  // The 3000-byte word cannot fit in 8 bytes, so this covers a result larger than its buffer.
  quote_buffer_with(buf, sizeof buf, big.c_str(), SIZE_MAX, &options);
  check("quote_buffer_with");
  free(quote_alloc(big.c_str(), SIZE_MAX, &options));
  check("quote_alloc");
  quote_in_slot(7, big.c_str(), SIZE_MAX, &options);
  check("quote_in_slot growing the vector and the slot");
  quote_word(big.c_str());
  check("quote_word");
  quote_word_in_slot(8, big.c_str());
  check("quote_word_in_slot");
  quote_slot_style(9, STYLE_SHELL, "a b");
  check("quote_slot_style");
  quote_slot_style_len(9, STYLE_SHELL, "a b", 2);
  check("quote_slot_style_len");
  quote_with_style(STYLE_ESCAPE, big.c_str());
  check("quote_with_style");
  quote_slot_default(3, "x");
  check("quote_slot_default");
  quote_default("x");
  check("quote_default");
  quote_extra_char("x", 'x');
  check("quote_extra_char");
  quote_colon("a:b");
  check("quote_colon");
  free(copy_quoting_options(&options));
  check("copy_quoting_options");
  mark_extra_escaped(&options, 'x', 1);
  assign_quoting_style(&options, STYLE_ESCAPE);
  quoting_style_of(&options);
  check("options operations");
}

TEST_F(QuoteSlots, FirstPrintableTestSelectsTheLocaleWithoutChangingErrno) {
  if (kit_test::ran_in_fresh_copy())
    return;
  // A fresh copy of the program, where no locale has been selected yet.
  EXPECT_EXIT(
      {
        errno = 999;
        quote_with_style(STYLE_ESCAPE, "\x01");
        CHECK(errno == 999);
        exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(QuoteSlots, SlotVectorBeyondTheSizeTypeEndsTheProcess) {
  // Slot INT32_MAX needs 2^31 entries. With a 4-byte pointer and a 4-byte size in each, that is at
  // least 16 GiB, more than a 32-bit size can express.
  if (sizeof(size_t) > 4)
    GTEST_SKIP() << "the vector for any slot number fits a 64-bit size type";
  // The assignments are part of the statement that runs in the child, so the parent keeps its own
  // program name and exit status. The outer parentheses make the comma expression a single macro
  // argument.
  EXPECT_EXIT((diagnostic_program_name = "test", failure_exit_status = 2,
               quote_word_in_slot(INT32_MAX, "x")),
              testing::ExitedWithCode(2), "^test: memory exhausted\n$");
}

} // namespace
