// Checks the quoting core against itself: every buffer size gives a prefix
// of the full rendering and the same length; the escaping styles decode back
// to the word; the slot and heap entry points give the same text.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "locale_selection.h"
#include "quote.h"

namespace {

void require(bool ok) {
  if (!ok)
    abort();
}

// The first call, with no buffer, measures the rendering; the second writes it into n + 1 bytes
// and must report the same length. The 0x55 filling makes a missing terminator show, and the
// terminator is cut off before returning.
std::string render(quoting_style style, const std::string &word, size_t length,
                   const quoting_options &options) {
  size_t n = quote_into_buffer(nullptr, 0, word.c_str(), length, style, &options);
  std::string out(n + 1, '\x55');
  require(quote_into_buffer(out.data(), out.size(), word.c_str(), length, style, &options) == n);
  require(out[n] == '\0');
  out.resize(n);
  return out;
}

// With n = 5 the buffer has 13 bytes: size 3 must store three bytes and leave bytes 3 to 12 alone,
// size 5 must store five without a terminator, and size 6 must also put the NUL at byte 5.
void check_sizes(quoting_style style, const std::string &word, size_t length,
                 const quoting_options &options, const std::string &full) {
  const size_t n = full.size();
  std::string out(n + 8, '\x55');
  auto check_one = [&](size_t size) {
    memset(out.data(), 0x55, out.size());
    require(quote_into_buffer(out.data(), size, word.c_str(), length, style, &options) == n);
    size_t stored = size < n ? size : n;
    require(memcmp(out.data(), full.data(), stored) == 0);
    size_t untouched = stored;
    if (size > n) {
      require(out[n] == '\0');
      untouched = n + 1;
    }
    for (size_t i = untouched; i < out.size(); ++i)
      require(out[i] == '\x55');
  };
  if (n <= 600) {
    for (size_t size = 0; size <= n + 1; ++size)
      check_one(size);
  } else {
    // Trying each size costs time quadratic in n, so a long rendering is tried at its ends and
    // middle.
    for (size_t size : {size_t{0}, size_t{1}, size_t{2}, n / 2, n - 1, n, n + 1})
      check_one(size);
  }
}

bool in_set(const quoting_options &options, unsigned char c) {
  // For 'a', 97, this reads bit 1 of word 3.
  return (options.extra_escaped[c / 32] >> (c % 32)) & 1;
}

// Undoes the backslash escapes of a rendering without its marks.
std::string decode(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    require(i + 1 < s.size());
    char e = s[++i];
    switch (e) {
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'v':
      out += '\v';
      break;
    default:
      // A larger first digit would not fit a byte. `\033` gives 0 * 64 + 3 * 8 + 3 = 27; i then
      // rests on the last digit and the loop steps past it.
      if (e >= '0' && e <= '3') {
        require(i + 2 < s.size());
        int v = (e - '0') * 64 + (s[i + 1] - '0') * 8 + (s[i + 2] - '0');
        require(s[i + 1] >= '0' && s[i + 1] <= '7' && s[i + 2] >= '0' && s[i + 2] <= '7');
        out += static_cast<char>(v);
        i += 2;
      } else {
        // Another escaped character stands for itself, such as a backslash, a mark or a member of
        // the extra set.
        out += e;
      }
    }
  }
  return out;
}

void check_meaning(quoting_style style, const std::string &word, const std::string &full,
                   const quoting_options &options) {
  switch (style) {
  case STYLE_LITERAL:
    require(full == word);
    return;
  case STYLE_SHELL:
    // Either form passes; which of the two is picked is not checked.
    require(full == word || full == render(STYLE_SHELL_ALWAYS, word, word.size(), options));
    return;
  case STYLE_SHELL_ALWAYS: {
    require(full.size() >= 2 && full.front() == '\'' && full.back() == '\'');
    std::string inner = full.substr(1, full.size() - 2);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
      // The word it's has the inner text it'\''s: at i = 2 the four characters give back one
      // apostrophe, and a lone apostrophe would have ended the quoting early.
      if (inner.compare(i, 4, "'\\''") == 0) {
        out += '\'';
        i += 3;
      } else {
        require(inner[i] != '\'');
        out += inner[i];
      }
    }
    require(out == word);
    return;
  }
  default:
    break;
  }
  // The letters of the escapes and the octal digits in the set would make
  // the rendering ambiguous; such sets are only checked for length above.
  for (unsigned char c : std::string("abfnrtv01234567"))
    if (in_set(options, c))
      return;
  std::string inner = full;
  if (style != STYLE_ESCAPE) {
    char open = style == STYLE_LOCALE ? '`' : '"';
    char close = style == STYLE_LOCALE ? '\'' : '"';
    require(full.size() >= 2 && full.front() == open && full.back() == close);
    inner = full.substr(1, full.size() - 2);
    // A closing mark inside must be escaped, so the character after a backslash is skipped.
    for (size_t i = 0; i < inner.size(); ++i) {
      if (inner[i] == '\\')
        ++i;
      else
        require(inner[i] != close);
    }
  }
  require(decode(inner) == word);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ensure_locale_selected();
  return 0;
}

// Input: a style byte, a flags byte, 32 bytes of the extra-escaped set, then
// the word.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  int style_value = data[0] % 9;
  // Remainders 0 to 6 are used as they are. Byte 16 gives 23 and byte 17 gives -18, so far-off and
  // negative styles reach the core too.
  quoting_style style = static_cast<quoting_style>(style_value == 7   ? 7 + data[0]
                                                   : style_value == 8 ? -1 - data[0]
                                                                      : style_value);
  uint8_t flags = data[1];
  data += 2;
  size -= 2;
  quoting_options options = {};
  // Without the flag or enough bytes the set stays empty and the bytes remain part of the word.
  if (size >= 32 && (flags & 1)) {
    memcpy(options.extra_escaped, data, 32);
    data += 32;
    size -= 32;
  }
  options.style = style;
  std::string word(reinterpret_cast<const char *>(data), size);
  bool whole_string = (flags & 2) != 0;
  // SIZE_MAX makes the core stop at the NUL, so the word is cut there to stay comparable.
  if (whole_string)
    word.resize(strlen(word.c_str()));
  size_t length = whole_string ? SIZE_MAX : word.size();
  quote_high_bytes_verbatim = (flags & 4) != 0;

  std::string full = render(style, word, length, options);
  require(render(style, word, word.size(), options) == full);
  check_sizes(style, word, length, options, full);
  if (!quote_high_bytes_verbatim && style >= STYLE_LITERAL && style <= STYLE_CLOCALE)
    check_meaning(style, word, full, options);

  // A marker value: the slot and heap calls must leave errno as they found it.
  errno = 31337;
  int slot = (flags >> 3) & 3;
  char *text = quote_in_slot(slot, word.c_str(), length, &options);
  require(std::string(text, full.size()) == full && text[full.size()] == '\0');
  char *copy = quote_alloc(word.c_str(), length, &options);
  require(std::string(copy, full.size()) == full && copy[full.size()] == '\0');
  free(copy);
  require(errno == 31337);

  std::string c_word(word.c_str());
  bool saved = quote_high_bytes_verbatim;
  // The flag is set just to build the expected text and then put back, so the call below runs with
  // the input's own setting and must leave it unchanged.
  quote_high_bytes_verbatim = true;
  quoting_options none = {};
  std::string expected = render(STYLE_LOCALE, c_word, SIZE_MAX, none);
  quote_high_bytes_verbatim = saved;
  require(quote_word_in_slot(slot, c_word.c_str()) == expected);
  require(quote_high_bytes_verbatim == saved);
  require(errno == 31337);
  // The flag is global; clearing it keeps one input from affecting the next.
  quote_high_bytes_verbatim = false;
  return 0;
}
