#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "locale_selection.h"
#include "quote.h"

namespace {

// The rendering tables assume the POSIX locale, where only 0x20 to 0x7E are
// printable.
class Quote : public testing::Test {
protected:
  void SetUp() override {
    ensure_locale_selected();
    setlocale(LC_ALL, "C");
  }
};

std::string render(quoting_style style, const std::string &word, const quoting_options &options) {
  size_t n = quote_into_buffer(nullptr, 0, word.data(), word.size(), style, &options);
  std::string out(n + 1, '#');
  EXPECT_EQ(quote_into_buffer(out.data(), out.size(), word.data(), word.size(), style, &options),
            n);
  EXPECT_EQ(out[n], '\0');
  out.resize(n);
  return out;
}

std::string render(quoting_style style, const std::string &word) {
  quoting_options none = {};
  return render(style, word, none);
}

struct quote_word_row {
  const char *word;
  const char *result;
};

const quote_word_row quote_word_rows[] = {
    {"abc", "`abc'"},
    {"", "`'"},
    {"a b", "`a b'"},
    {"it's", "`it\\'s'"},
    {"a\\b", "`a\\\\b'"},
    {"a\nb", "`a\\nb'"},
    {"a\tb", "`a\\tb'"},
    {"\x01x", "`\\001x'"},
    {"\x7f", "`\\177'"},
    {"caf\xe9", "`caf\xe9'"},
    {"-n", "`-n'"},
    {"a\"b", "`a\"b'"},
    {"?\?=x", "`?\?=x'"},
    {"x:y", "`x:y'"},
    {"a`b", "`a`b'"},
    {"\xff\x80", "`\xff\x80'"},
    {"\r\a\b\f\v", "`\\r\\a\\b\\f\\v'"},
};

TEST_F(Quote, QuoteWordWorkedExamples) {
  for (const auto &r : quote_word_rows) {
    SCOPED_TRACE(r.word);
    EXPECT_STREQ(quote_word(r.word), r.result);
  }
  EXPECT_FALSE(quote_high_bytes_verbatim);
}

struct style_row {
  const char *word;
  const char *literal, *shell, *shell_always, *c, *escape, *locale, *clocale;
};

const style_row style_rows[] = {
    {"it's", "it's", "'it'\\''s'", "'it'\\''s'", "\"it's\"", "it's", "`it\\'s'", "\"it's\""},
    {"a b", "a b", "'a b'", "'a b'", "\"a b\"", "a b", "`a b'", "\"a b\""},
    {"", "", "''", "''", "\"\"", "", "`'", "\"\""},
    {"?\?=x", "?\?=x", "'?\?=x'", "'?\?=x'", "\"?\\?=x\"", "?\?=x", "`?\?=x'", "\"?\?=x\""},
    {"caf\xe9", "caf\xe9", "caf\xe9", "'caf\xe9'", "\"caf\\351\"", "caf\\351", "`caf\\351'",
     "\"caf\\351\""},
    {"a\nb", "a\nb", "'a\nb'", "'a\nb'", "\"a\\nb\"", "a\\nb", "`a\\nb'", "\"a\\nb\""},
    {"a\"b", "a\"b", "'a\"b'", "'a\"b'", "\"a\\\"b\"", "a\"b", "`a\"b'", "\"a\\\"b\""},
    {"#x", "#x", "'#x'", "'#x'", "\"#x\"", "#x", "`#x'", "\"#x\""},
    {"x#", "x#", "x#", "'x#'", "\"x#\"", "x#", "`x#'", "\"x#\""},
    {"{", "{", "'{'", "'{'", "\"{\"", "{", "`{'", "\"{\""},
    {"a\\b", "a\\b", "'a\\b'", "'a\\b'", "\"a\\\\b\"", "a\\\\b", "`a\\\\b'", "\"a\\\\b\""},
    {"\a", "\a", "\a", "'\a'", "\"\\a\"", "\\a", "`\\a'", "\"\\a\""},
};

TEST_F(Quote, StylesWorkedExamples) {
  for (const auto &r : style_rows) {
    SCOPED_TRACE(r.word);
    const char *expected[] = {r.literal, r.shell,  r.shell_always, r.c,
                              r.escape,  r.locale, r.clocale};
    for (int style = STYLE_LITERAL; style <= STYLE_CLOCALE; ++style) {
      SCOPED_TRACE(quoting_style_names[style]);
      EXPECT_EQ(render(static_cast<quoting_style>(style), r.word), expected[style]);
      EXPECT_STREQ(quote_with_style(static_cast<quoting_style>(style), r.word), expected[style]);
    }
  }
}

struct single_style_row {
  quoting_style style;
  const char *word;
  const char *result;
};

const single_style_row single_style_rows[] = {
    // The shell needs quotes for any special anywhere in the word.
    {STYLE_SHELL, "plain-word_1.2/x:y%+,]@", "plain-word_1.2/x:y%+,]@"},
    {STYLE_SHELL, "abcdefghijklmnopqrstuvwxyz0123456789;",
     "'abcdefghijklmnopqrstuvwxyz0123456789;'"},
    {STYLE_SHELL, "long word that ends in a quote'", "'long word that ends in a quote'\\'''"},
    {STYLE_SHELL, "x?", "'x?'"},
    {STYLE_SHELL, "tab\there", "'tab\there'"},
    {STYLE_SHELL, "cr\r", "'cr\r'"},
    {STYLE_SHELL, "back\\slash", "'back\\slash'"},
    {STYLE_SHELL, "~user", "'~user'"},
    {STYLE_SHELL, "a~", "a~"},
    {STYLE_SHELL, "}", "'}'"},
    {STYLE_SHELL, "{}", "{}"},
    {STYLE_SHELL, "a{", "a{"},
    {STYLE_SHELL, "\x01\x1f\x7f\x80", "\x01\x1f\x7f\x80"},
    {STYLE_SHELL, "bell\a", "bell\a"},
    {STYLE_SHELL, "$HOME", "'$HOME'"},
    {STYLE_SHELL, "a|b", "'a|b'"},
    {STYLE_SHELL, "a`b", "'a`b'"},
    {STYLE_SHELL, "a^b", "'a^b'"},
    {STYLE_SHELL, "[x]", "'[x]'"},
    {STYLE_SHELL, "x]", "x]"},
    {STYLE_SHELL, "a=b", "'a=b'"},
    {STYLE_SHELL_ALWAYS, "''", "''\\'''\\'''"},
    {STYLE_SHELL_ALWAYS, "a\\b\n", "'a\\b\n'"},
    // Trigraphs only in the C style.
    {STYLE_C, "?\?(", "\"?\\?(\""},
    {STYLE_C, "?\?a", "\"?\?a\""},
    {STYLE_C, "?(", "\"?(\""},
    {STYLE_C, "??\?(", "\"??\\?(\""},
    {STYLE_C, "?\?'", "\"?\\?'\""},
    {STYLE_C, "?\?!?\?-", "\"?\\?!?\\?-\""},
    {STYLE_C, "?", "\"?\""},
    {STYLE_C, "??", "\"??\""},
    {STYLE_ESCAPE, "?\?(", "?\?("},
    {STYLE_CLOCALE, "?\?(", "\"?\?(\""},
    // Closing marks are escaped only in the styles whose mark they are.
    {STYLE_C, "'", "\"'\""},
    {STYLE_LOCALE, "\"", "`\"'"},
    {STYLE_CLOCALE, "'\"", "\"'\\\"\""},
    {STYLE_ESCAPE, "'\"", "'\""},
    // Bytes the POSIX locale does not call printable.
    {STYLE_ESCAPE, "\x1b[0m", "\\033[0m"},
    {STYLE_ESCAPE, "\x80\xff", "\\200\\377"},
    {STYLE_ESCAPE, "@", "@"},
    {STYLE_LITERAL, "\x1b\xff", "\x1b\xff"},
};

TEST_F(Quote, SingleStyleCases) {
  for (const auto &r : single_style_rows) {
    SCOPED_TRACE(testing::Message() << quoting_style_names[r.style] << ": " << r.word);
    EXPECT_EQ(render(r.style, r.word), r.result);
  }
}

TEST_F(Quote, StyleOutsideTheRangeActsAsLiteral) {
  for (int style : {7, 100, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(style);
    quoting_options options = {};
    mark_extra_escaped(&options, 'a', 1);
    EXPECT_EQ(render(static_cast<quoting_style>(style), "it's a\\b\n\x01?", options),
              "it's a\\b\n\x01?");
  }
}

TEST_F(Quote, ExtraEscapedSet) {
  quoting_options colon = {};
  mark_extra_escaped(&colon, ':', 1);
  EXPECT_EQ(render(STYLE_ESCAPE, "x:y", colon), "x\\:y");
  EXPECT_EQ(render(STYLE_LITERAL, "x:y", colon), "x:y");
  EXPECT_EQ(render(STYLE_SHELL, "x:y", colon), "x:y");
  EXPECT_EQ(render(STYLE_SHELL_ALWAYS, "x:y", colon), "'x:y'");
  EXPECT_EQ(render(STYLE_LOCALE, "x:y", colon), "`x\\:y'");

  quoting_options various = {};
  for (char c : {'a', '?', '(', '\'', '0', '\xe9', ' '})
    mark_extra_escaped(&various, c, 1);
  // Set writes only: escape sequences and octal digits are not touched, but
  // the third byte of a trigraph is. A closing mark in the set keeps the one
  // backslash of its guard: a second would end the quoted text early.
  EXPECT_EQ(render(STYLE_C, "a b", various), "\"\\a\\ b\"");
  EXPECT_EQ(render(STYLE_C, "?\?(\a", various), "\"?\\?\\(\\a\"");
  EXPECT_EQ(render(STYLE_LOCALE, "'", various), "`\\''");
  quoting_options marks = {};
  mark_extra_escaped(&marks, '"', 1);
  mark_extra_escaped(&marks, '\'', 1);
  EXPECT_EQ(render(STYLE_C, "a\"b", marks), "\"a\\\"b\"");
  EXPECT_EQ(render(STYLE_CLOCALE, "a\"b", marks), "\"a\\\"b\"");
  EXPECT_EQ(render(STYLE_LOCALE, "it's", marks), "`it\\'s'");
  EXPECT_EQ(render(STYLE_C, "it's", marks), "\"it\\'s\"");
  EXPECT_EQ(render(STYLE_ESCAPE, "\xe9", various), "\\351");
  EXPECT_EQ(render(STYLE_ESCAPE, "10", various), "1\\0");
}

TEST_F(Quote, ExplicitLengthRendersEmbeddedNul) {
  const std::string word("a\0b", 3);
  EXPECT_EQ(render(STYLE_LOCALE, word), "`a\\000b'");
  EXPECT_EQ(render(STYLE_ESCAPE, word), "a\\000b");
  EXPECT_EQ(render(STYLE_C, word), "\"a\\000b\"");
  EXPECT_EQ(render(STYLE_LITERAL, word), word);
  EXPECT_EQ(render(STYLE_SHELL, word), word);
  EXPECT_EQ(render(STYLE_SHELL_ALWAYS, word), "'" + word + "'");
  quoting_options zero = {};
  mark_extra_escaped(&zero, '0', 1);
  EXPECT_EQ(render(STYLE_ESCAPE, word, zero), "a\\00\\0b");
}

TEST_F(Quote, ExplicitLengthBoundsEveryLookahead) {
  // "??(" cut to two bytes is no trigraph; "{x" cut to one byte is the
  // whole word "{"; an empty cut of a non-empty string is the empty word.
  quoting_options none = {};
  char buf[32];
  EXPECT_EQ(quote_into_buffer(buf, sizeof buf, "?\?(", 2, STYLE_C, &none), 4u);
  EXPECT_STREQ(buf, "\"??\"");
  EXPECT_EQ(quote_into_buffer(buf, sizeof buf, "{x", 1, STYLE_SHELL, &none), 3u);
  EXPECT_STREQ(buf, "'{'");
  EXPECT_EQ(quote_into_buffer(buf, sizeof buf, "{x", 2, STYLE_SHELL, &none), 2u);
  EXPECT_STREQ(buf, "{x");
  EXPECT_EQ(quote_into_buffer(buf, sizeof buf, "abc", 0, STYLE_SHELL, &none), 2u);
  EXPECT_STREQ(buf, "''");
  EXPECT_EQ(quote_into_buffer(buf, sizeof buf, "abc", 0, STYLE_LITERAL, &none), 0u);
  EXPECT_STREQ(buf, "");
}

TEST_F(Quote, SmallBuffersHoldTruncatedRenderings) {
  quoting_options none = {};
  EXPECT_EQ(quote_into_buffer(nullptr, 0, "abcdef", SIZE_MAX, STYLE_LOCALE, &none), 8u);

  char buf[16];
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(quote_into_buffer(buf, 4, "abcdef", SIZE_MAX, STYLE_LOCALE, &none), 8u);
  EXPECT_EQ(std::string(buf, 5), "`abc#");

  struct row {
    quoting_style style;
    const char *word;
  };
  const row rows[] = {
      {STYLE_LOCALE, "abcdef"},       {STYLE_SHELL, "abc def"},
      {STYLE_SHELL, "abcdef"},        {STYLE_SHELL, ""},
      {STYLE_C, "?\?(\x01\n"},        {STYLE_SHELL_ALWAYS, "a'b"},
      {STYLE_ESCAPE, "\x7f\x7f\x7f"}, {STYLE_CLOCALE, "\"\""},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << quoting_style_names[r.style] << ": " << r.word);
    std::string full = render(r.style, r.word);
    for (size_t size = 0; size <= full.size() + 1; ++size) {
      SCOPED_TRACE(size);
      std::string out(full.size() + 4, '#');
      EXPECT_EQ(quote_into_buffer(out.data(), size, r.word, SIZE_MAX, r.style, &none), full.size());
      size_t stored = std::min(size, full.size());
      EXPECT_EQ(out.substr(0, stored), full.substr(0, stored));
      size_t untouched_from = stored;
      if (size > full.size()) {
        EXPECT_EQ(out[full.size()], '\0');
        untouched_from = full.size() + 1;
      }
      EXPECT_EQ(out.find_first_not_of('#', untouched_from), std::string::npos);
    }
  }
}

TEST_F(Quote, CoreLeavesErrnoAlone) {
  quoting_options none = {};
  char buf[64];
  errno = 1234;
  for (int style = STYLE_LITERAL; style <= STYLE_CLOCALE + 1; ++style)
    quote_into_buffer(buf, sizeof buf, "x\x01\xe9 ?'", SIZE_MAX, static_cast<quoting_style>(style),
                      &none);
  EXPECT_EQ(errno, 1234);
}

TEST(QuotingOptions, Tables) {
  const char *names[] = {"literal", "shell", "shell-always", "c", "escape", "locale", "clocale"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(quoting_style_names[i], names[i]);
    EXPECT_EQ(quoting_style_values[i], i);
  }
  EXPECT_EQ(quoting_style_names[7], nullptr);
}

TEST(QuotingOptions, MarkExtraEscapedReturnsThePreviousBit) {
  quoting_options options = {};
  EXPECT_EQ(mark_extra_escaped(&options, ':', 1), 0);
  EXPECT_EQ(mark_extra_escaped(&options, ':', 1), 1);
  EXPECT_EQ(options.extra_escaped[':' / 32], 1u << (':' % 32));
  EXPECT_EQ(mark_extra_escaped(&options, ':', 2), 1); // only the lowest bit of the flag counts
  EXPECT_EQ(options.extra_escaped[':' / 32], 0u);
  EXPECT_EQ(mark_extra_escaped(&options, ':', 3), 0);
  EXPECT_EQ(mark_extra_escaped(&options, ':', 0), 1);
  EXPECT_EQ(mark_extra_escaped(&options, ':', 0), 0);
  // High bytes are unsigned: 0xFF is bit 31 of word 7.
  EXPECT_EQ(mark_extra_escaped(&options, '\xff', 1), 0);
  EXPECT_EQ(options.extra_escaped[7], 0x80000000u);
  EXPECT_EQ(mark_extra_escaped(&options, '\0', 1), 0);
  EXPECT_EQ(options.extra_escaped[0], 1u);
  for (int w = 1; w < 7; ++w)
    EXPECT_EQ(options.extra_escaped[w], 0u);
}

TEST(QuotingOptions, CopyStyleAndNullMeansGlobal) {
  quoting_options options = {};
  assign_quoting_style(&options, STYLE_C);
  mark_extra_escaped(&options, 'q', 1);
  EXPECT_EQ(quoting_style_of(&options), STYLE_C);
  errno = 77;
  quoting_options *copy = copy_quoting_options(&options);
  EXPECT_EQ(errno, 77);
  EXPECT_EQ(memcmp(copy, &options, sizeof options), 0);
  free(copy);

  EXPECT_EQ(quoting_style_of(nullptr), STYLE_LITERAL);
  copy = copy_quoting_options(nullptr);
  EXPECT_EQ(memcmp(copy, &global_quoting_options, sizeof options), 0);
  free(copy);
  assign_quoting_style(nullptr, STYLE_ESCAPE);
  EXPECT_EQ(global_quoting_options.style, STYLE_ESCAPE);
  EXPECT_EQ(mark_extra_escaped(nullptr, 'z', 1), 0);
  EXPECT_EQ(mark_extra_escaped(nullptr, 'z', 0), 1);
  assign_quoting_style(nullptr, STYLE_LITERAL);
}

} // namespace
