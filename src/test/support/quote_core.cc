// The core of the quoting facility: one pass over the word that both
// measures the rendering and stores as much of it as the buffer holds. The
// driver opens the style's quotes, hands each byte to the step for its
// class, and closes them; the steps share one record of the rendering.
#include <cctype>
#include <cstdint>

#include "locale_selection.h"
#include "quote.h"

bool quote_high_bytes_verbatim = false;

namespace {

// One rendering in progress.
struct quoting_run {
  char *buffer;
  size_t size;   // only positions below this are stored
  size_t length; // of the whole rendering so far, stored or not
  const unsigned char *text;
  size_t text_length; // SIZE_MAX: up to the NUL
  quoting_style style;
  const quoting_options *options;
  bool shell;            // a shell word: any special byte turns it into a quoted one
  bool escapes;          // backslash escapes, octal for unprintable bytes
  unsigned char closing; // every closing text is one byte or none (0)
  // The closing mark inside the word already has its backslash from the
  // guard in quote_byte; a second one from the extra set would escape the
  // backslash instead and end the quoted text early.
  bool guarded;
  bool needs_quotes; // a shell word that must be rendered whole in apostrophes
};

void put(quoting_run &run, unsigned char c) {
  if (run.length < run.size)
    run.buffer[run.length] = static_cast<char>(c);
  ++run.length;
}

bool in_extra_set(const quoting_options *options, unsigned char c) {
  return (options->extra_escaped[c / 32] >> (c % 32)) & 1;
}

// A byte written as itself, with a backslash first when the extra set asks.
void put_marked(quoting_run &run, unsigned char c) {
  if (run.escapes && !run.guarded && in_extra_set(run.options, c))
    put(run, '\\');
  put(run, c);
}

void put_escape(quoting_run &run, unsigned char letter) {
  put(run, '\\');
  put(run, letter);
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

bool whole_string(const quoting_run &run) {
  return run.text_length == SIZE_MAX;
}

bool at_end(const quoting_run &run, size_t i) {
  return whole_string(run) ? run.text[i] == '\0' : i >= run.text_length;
}

// The style's settings and its opening mark.
void open_quotes(quoting_run &run) {
  run.shell = run.style == STYLE_SHELL;
  switch (run.style) {
  case STYLE_SHELL_ALWAYS:
    put(run, '\'');
    run.closing = '\'';
    break;
  case STYLE_C:
  case STYLE_CLOCALE:
    put(run, '"');
    run.closing = '"';
    run.escapes = true;
    break;
  case STYLE_LOCALE:
    put(run, '`');
    run.closing = '\'';
    run.escapes = true;
    break;
  case STYLE_ESCAPE:
    run.escapes = true;
    break;
  default:
    break;
  }
}

void close_quotes(quoting_run &run) {
  if (run.closing != 0)
    put(run, run.closing);
  if (run.length < run.size)
    run.buffer[run.length] = '\0';
}

void quote_null(quoting_run &run) {
  if (!run.escapes) {
    put(run, '\0');
    return;
  }
  put(run, '\\');
  put(run, '0');
  put(run, '0');
  put_marked(run, '0');
}

// A "?", and in the C style the trigraph it may start, whose "??" gets a
// backslash between. Returns the index of the last byte taken.
size_t quote_question(quoting_run &run, size_t i) {
  unsigned char c = '?';
  if (run.style == STYLE_C && (whole_string(run) || i + 2 < run.text_length) &&
      run.text[i + 1] == '?' && is_trigraph_end(run.text[i + 2])) {
    put(run, '?');
    put(run, '\\');
    put(run, '?');
    c = run.text[i + 2];
    i += 2;
  }
  put_marked(run, c);
  return i;
}

// The letter of a control byte's (or the backslash's) escape.
unsigned char escape_letter(unsigned char c) {
  switch (c) {
  case 0x07:
    return 'a';
  case 0x08:
    return 'b';
  case 0x0C:
    return 'f';
  case 0x0B:
    return 'v';
  case '\n':
    return 'n';
  case '\r':
    return 'r';
  case '\t':
    return 't';
  default:
    return '\\';
  }
}

// Alert, backspace, form feed, vertical tab, and (where a shell word gives
// up first) line feed, carriage return, tab and backslash.
void quote_control(quoting_run &run, unsigned char c) {
  if (run.escapes)
    put_escape(run, escape_letter(c));
  else
    put(run, c);
}

// A shell word cannot hold the byte at all: it is quoted whole instead.
bool shell_gives_up(quoting_run &run) {
  if (run.shell)
    run.needs_quotes = true;
  return run.shell;
}

void quote_apostrophe(quoting_run &run) {
  if (run.style == STYLE_SHELL_ALWAYS) {
    put(run, '\'');
    put(run, '\\');
    put(run, '\'');
  }
  put_marked(run, '\'');
}

// Bytes outside the named classes: verbatim, marked, or in octal.
void quote_other(quoting_run &run, unsigned char c) {
  if (!run.escapes) {
    put(run, c);
  } else if (is_printable(c)) {
    put_marked(run, c);
  } else {
    put(run, '\\');
    put(run, static_cast<unsigned char>('0' + (c >> 6)));
    put(run, static_cast<unsigned char>('0' + ((c >> 3) & 7)));
    put(run, static_cast<unsigned char>('0' + (c & 7)));
  }
}

// A byte that a shell word cannot hold where special is true.
void quote_shell_special(quoting_run &run, unsigned char c, bool special) {
  if (!special || !shell_gives_up(run))
    put_marked(run, c);
}

// What a byte is to the quoting, whatever the style: the special sets are
// data here, and quote_byte switches on the class alone.
enum class byte_class : unsigned char {
  other,            // verbatim, marked, or in octal (quote_other); the default
  plain,            // letters, digits and punctuation no style treats apart
  nul,              // the NUL of a counted word
  question,         // may start a trigraph
  control,          // alert, backspace, form feed, vertical tab: escaped
  shell_control,    // line feed, carriage return, tab, backslash: a shell word gives up first
  apostrophe,       // a shell word gives up; an always-quoted one closes and reopens
  special_anywhere, // a shell word cannot hold it at all
  special_at_start, // a shell word cannot hold it as its first byte
  special_alone,    // a shell word cannot hold it as the whole word
};

struct byte_classes {
  byte_class of[256];
};

constexpr void set_class(byte_classes &t, const char *bytes, byte_class what) {
  for (const char *p = bytes; *p != '\0'; ++p)
    t.of[static_cast<unsigned char>(*p)] = what;
}

constexpr byte_classes make_byte_classes() {
  byte_classes t{}; // every byte other
  set_class(t, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", byte_class::plain);
  set_class(t, "%+,-./:]_", byte_class::plain);
  set_class(t, "?", byte_class::question);
  set_class(t, "\a\b\f\v", byte_class::control);
  set_class(t, "\n\r\t\\", byte_class::shell_control);
  set_class(t, "'", byte_class::apostrophe);
  set_class(t, " !\"$&()*;<=>[^`|", byte_class::special_anywhere);
  set_class(t, "#~", byte_class::special_at_start);
  set_class(t, "{}", byte_class::special_alone);
  t.of[0] = byte_class::nul;
  return t;
}

constexpr byte_classes BYTE_CLASSES = make_byte_classes();

bool is_whole_word(const quoting_run &run) {
  return whole_string(run) ? run.text[1] == '\0' : run.text_length == 1;
}

// Renders the byte at index i; returns the index of the last byte taken.
// A shell word that meets a byte it cannot hold sets needs_quotes instead.
size_t quote_byte(quoting_run &run, size_t i) {
  unsigned char c = run.text[i];
  run.guarded = run.escapes && run.closing != 0 && c == run.closing;
  if (run.guarded)
    put(run, '\\');

  switch (BYTE_CLASSES.of[c]) {
  case byte_class::other:
    quote_other(run, c);
    break;
  case byte_class::plain:
    put_marked(run, c);
    break;
  case byte_class::nul:
    quote_null(run);
    break;
  case byte_class::question:
    if (!shell_gives_up(run))
      i = quote_question(run, i);
    break;
  case byte_class::control:
    quote_control(run, c);
    break;
  case byte_class::shell_control:
    if (!shell_gives_up(run))
      quote_control(run, c);
    break;
  case byte_class::apostrophe:
    if (!shell_gives_up(run))
      quote_apostrophe(run);
    break;
  case byte_class::special_anywhere:
    quote_shell_special(run, c, true);
    break;
  case byte_class::special_at_start:
    quote_shell_special(run, c, i == 0);
    break;
  case byte_class::special_alone:
    quote_shell_special(run, c, is_whole_word(run));
    break;
  }
  return i;
}

} // namespace

size_t quote_into_buffer(char *buffer, size_t size, const char *text, size_t length,
                         quoting_style style, const quoting_options *options) {
  if (style < STYLE_LITERAL || style > STYLE_CLOCALE)
    style = STYLE_LITERAL;
  quoting_run run{};
  run.buffer = buffer;
  run.size = size;
  run.text = reinterpret_cast<const unsigned char *>(text);
  run.text_length = length;
  run.style = style;
  run.options = options;

  open_quotes(run);
  size_t i = 0;
  for (; !at_end(run, i) && !run.needs_quotes; ++i)
    i = quote_byte(run, i);
  // An empty shell word is quoted too.
  if (run.needs_quotes || (run.shell && i == 0))
    return quote_into_buffer(buffer, size, text, length, STYLE_SHELL_ALWAYS, options);
  close_quotes(run);
  return run.length;
}
