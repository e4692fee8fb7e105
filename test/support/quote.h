// Quoting of words inside diagnostics: one core that measures and writes,
// reusable result slots, and entry points that fix style, slot or options.
#pragma once

#include <cstddef>
#include <cstdint>

enum quoting_style : int32_t {
  STYLE_LITERAL = 0,
  STYLE_SHELL = 1,
  STYLE_SHELL_ALWAYS = 2,
  STYLE_C = 3,
  STYLE_ESCAPE = 4,
  STYLE_LOCALE = 5,
  STYLE_CLOCALE = 6,
};

// The seven style names in enumeration order, then a null entry; and the
// parallel table of values.
extern const char *const quoting_style_names[8];
extern const quoting_style quoting_style_values[7];

struct quoting_options {
  quoting_style style;
  uint32_t extra_escaped[8]; // bit c%32 of word c/32: byte c gets a backslash
};

struct slot_buffer {
  size_t size;
  char *text;
};

// Used wherever an entry point gets a null options pointer.
extern quoting_options global_quoting_options;
// While true, bytes 0x80 to 0xFF count as printable (set by quote_word).
extern bool quote_high_bytes_verbatim;

// The result slots. Slot 0 starts on static storage so that the usual single
// short diagnostic word needs no heap; a slot only ever grows.
constexpr size_t SLOT_ZERO_SIZE = 256;
extern char slot_zero_storage[SLOT_ZERO_SIZE];
extern slot_buffer *quote_slots;
extern unsigned quote_slot_count;

// The core. Renders text (up to its NUL when length is SIZE_MAX, else exactly
// length bytes) into buffer, storing only positions below size; returns the
// length of the whole rendering. options must not be null. The first byte
// that needs the printable test selects the locale (ensure_locale_selected).
size_t quote_into_buffer(char *buffer, size_t size, const char *text, size_t length,
                         quoting_style style, const quoting_options *options);

// Entry points. A null options pointer means global_quoting_options. A slot's
// text stays valid until the next rendering into the same slot. None of them
// changes errno; a negative slot number aborts.
size_t quote_buffer_with(char *buffer, size_t size, const char *text, size_t length,
                         const quoting_options *options);
char *quote_alloc(const char *text, size_t length, const quoting_options *options);
char *quote_in_slot(int n, const char *text, size_t length, const quoting_options *options);
char *quote_slot_default(int n, const char *text);
char *quote_default(const char *text);
char *quote_slot_style(int n, quoting_style style, const char *text);
char *quote_slot_style_len(int n, quoting_style style, const char *text, size_t length);
char *quote_with_style(quoting_style style, const char *text);
char *quote_extra_char(const char *text, char c);
char *quote_colon(const char *text);
char *quote_word_in_slot(int n, const char *text);
char *quote_word(const char *text);

// Options records; a null pointer means global_quoting_options.
// mark_extra_escaped returns the previous bit of c and sets it to flag & 1.
quoting_options *copy_quoting_options(const quoting_options *options);
quoting_style quoting_style_of(const quoting_options *options);
void assign_quoting_style(quoting_options *options, quoting_style style);
int mark_extra_escaped(quoting_options *options, char c, int flag);
