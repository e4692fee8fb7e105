// The core of the quoting facility: one pass over the word that both
// measures the rendering and stores as much of it as the buffer holds.
#include <cctype>
#include <cstdint>

#include "locale_selection.h"
#include "quote.h"

bool quote_high_bytes_verbatim = false;

namespace {

struct output {
  char *buffer;
  size_t size;
  size_t length;
};

void put(output &out, unsigned char c) {
  if (out.length < out.size)
    out.buffer[out.length] = static_cast<char>(c);
  ++out.length;
}

bool in_set(const quoting_options *options, unsigned char c) {
  return (options->extra_escaped[c / 32] >> (c % 32)) & 1;
}

bool is_printable(unsigned char c) {
  if (quote_high_bytes_verbatim && c >= 0x80)
    return true;
  ensure_locale_selected();
  return isprint(c) != 0;
}

// The byte that follows "??" and makes a trigraph.
bool is_trigraph_end(unsigned char c) {
  switch (c) {
  case '!':
  case '\'':
  case '(':
  case ')':
  case '-':
  case '/':
  case '<':
  case '=':
  case '>':
    return true;
  default:
    return false;
  }
}

} // namespace

size_t quote_into_buffer(char *buffer, size_t size, const char *text_chars, size_t length,
                         quoting_style style, const quoting_options *options) {
  auto text = reinterpret_cast<const unsigned char *>(text_chars);
  const bool whole_string = length == SIZE_MAX;
  output out{buffer, size, 0};

  if (style < STYLE_LITERAL || style > STYLE_CLOCALE)
    style = STYLE_LITERAL;
  const bool shell = style == STYLE_SHELL;
  bool escapes = false;
  unsigned char closing = 0; // every closing text is one byte or none
  switch (style) {
  case STYLE_SHELL_ALWAYS:
    put(out, '\'');
    closing = '\'';
    break;
  case STYLE_C:
  case STYLE_CLOCALE:
    put(out, '"');
    closing = '"';
    escapes = true;
    break;
  case STYLE_LOCALE:
    put(out, '`');
    closing = '\'';
    escapes = true;
    break;
  case STYLE_ESCAPE:
    escapes = true;
    break;
  default:
    break;
  }

  // A shell word that needs quoting anywhere is rendered whole in apostrophes.
  auto restart = [&] {
    return quote_into_buffer(buffer, size, text_chars, length, STYLE_SHELL_ALWAYS, options);
  };
  // The closing mark inside the word already has its backslash from the
  // guard at the top of the loop; a second one from the extra set would
  // escape the backslash instead and end the quoted text early.
  bool guarded = false;
  auto set_write = [&](unsigned char c) {
    if (escapes && !guarded && in_set(options, c))
      put(out, '\\');
    put(out, c);
  };
  auto escape = [&](unsigned char letter) {
    put(out, '\\');
    put(out, letter);
  };

  size_t i = 0;
  for (; whole_string ? text[i] != '\0' : i < length; ++i) {
    unsigned char c = text[i];
    guarded = escapes && closing != 0 && c == closing;
    if (guarded)
      put(out, '\\');

    bool shell_special = false;
    switch (c) {
    case '\0':
      if (escapes) {
        put(out, '\\');
        put(out, '0');
        put(out, '0');
        set_write('0');
      } else {
        put(out, c);
      }
      continue;
    case '?':
      if (shell)
        return restart();
      if (style == STYLE_C && (whole_string || i + 2 < length) && text[i + 1] == '?' &&
          is_trigraph_end(text[i + 2])) {
        put(out, '?');
        put(out, '\\');
        put(out, '?');
        c = text[i + 2];
        i += 2;
      }
      set_write(c);
      continue;
    case 0x07:
    case 0x08:
    case 0x0C:
    case 0x0B:
      if (escapes)
        escape(c == 0x07 ? 'a' : c == 0x08 ? 'b' : c == 0x0C ? 'f' : 'v');
      else
        put(out, c);
      continue;
    case '\n':
    case '\r':
    case '\t':
    case '\\':
      if (shell)
        return restart();
      if (escapes)
        escape(c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : '\\');
      else
        put(out, c);
      continue;
    case '{':
    case '}':
      shell_special = whole_string ? text[1] == '\0' : length == 1;
      break;
    case '#':
    case '~':
      shell_special = i == 0;
      break;
    case ' ':
    case '!':
    case '"':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case '^':
    case '`':
    case '|':
      shell_special = true;
      break;
    case '\'':
      if (shell)
        return restart();
      if (style == STYLE_SHELL_ALWAYS) {
        put(out, '\'');
        put(out, '\\');
        put(out, '\'');
      }
      set_write(c);
      continue;
    case '%':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ']':
    case '_':
      set_write(c);
      continue;
    default:
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        set_write(c);
        continue;
      }
      if (!escapes) {
        put(out, c);
      } else if (is_printable(c)) {
        set_write(c);
      } else {
        put(out, '\\');
        put(out, static_cast<unsigned char>('0' + (c >> 6)));
        put(out, static_cast<unsigned char>('0' + ((c >> 3) & 7)));
        put(out, static_cast<unsigned char>('0' + (c & 7)));
      }
      continue;
    }
    // The shell specials and the bytes that are special only in place.
    if (shell_special && shell)
      return restart();
    set_write(c);
  }

  if (shell && i == 0)
    return restart();
  if (closing != 0)
    put(out, closing);
  if (out.length < size)
    buffer[out.length] = '\0';
  return out.length;
}
