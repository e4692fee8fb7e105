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

// Entry points. A null options pointer means global_quoting_options. None
// of them changes errno. A request for more memory than there is ends the
// process with "memory exhausted" (die_out_of_memory). The texts returned
// are NUL-terminated.
//
// The slots: slot n holds the last rendering made into it, in a buffer the
// facility owns; the text stays valid until the next rendering into the same
// slot, whatever is rendered into the others. A slot's buffer only grows
// (slot 0 stays on slot_zero_storage while its renderings fit there); the
// slot vector grows to the highest number asked for. A negative slot number
// aborts.

// Into the caller's buffer: stores only positions below size (none when
// size is 0, buffer may then be null) and the NUL when the whole rendering
// fits; returns the rendering's length, without the NUL, whether it fitted
// or not. text is length bytes, or up to its NUL when length is SIZE_MAX.
size_t quote_buffer_with(char *buffer, size_t size, const char *text, size_t length,
                         const quoting_options *options);
// A new heap block with the whole rendering; the caller frees it.
char *quote_alloc(const char *text, size_t length, const quoting_options *options);
// Into slot n, with options; length as for quote_buffer_with.
char *quote_in_slot(int n, const char *text, size_t length, const quoting_options *options);
// The NUL-terminated text with global_quoting_options: into slot n, or slot 0.
char *quote_slot_default(int n, const char *text);
char *quote_default(const char *text);
// In style, with no extra bytes escaped (global_quoting_options is not
// read): the NUL-terminated text into slot n, length bytes into slot n, or
// the NUL-terminated text into slot 0.
char *quote_slot_style(int n, quoting_style style, const char *text);
char *quote_slot_style_len(int n, quoting_style style, const char *text, size_t length);
char *quote_with_style(quoting_style style, const char *text);
// With global_quoting_options and c escaped too (":" for quote_colon), into
// slot 0; the global options are left as they were.
char *quote_extra_char(const char *text, char c);
char *quote_colon(const char *text);
// A word of the command line for a diagnostic: the locale style, with bytes
// 0x80 to 0xFF written as they are (quote_high_bytes_verbatim is set for the
// call and put back), into slot n or slot 0.
char *quote_word_in_slot(int n, const char *text);
char *quote_word(const char *text);

// Options records; a null pointer means global_quoting_options.
// copy_quoting_options returns a new heap block that the caller frees (no
// memory: the process ends as above). quoting_style_of and
// assign_quoting_style read and set the style. mark_extra_escaped returns
// the previous bit of c and sets it to flag & 1.
quoting_options *copy_quoting_options(const quoting_options *options);
quoting_style quoting_style_of(const quoting_options *options);
void assign_quoting_style(quoting_options *options, quoting_style style);
int mark_extra_escaped(quoting_options *options, char c, int flag);
