// The options records of the quoting facility and the style tables.
#include <cerrno>

#include "alloc.h"
#include "quote.h"

const char *const quoting_style_names[] = {
    "literal", "shell", "shell-always", "c", "escape", "locale", "clocale", nullptr,
};

const quoting_style quoting_style_values[] = {
    STYLE_LITERAL, STYLE_SHELL,  STYLE_SHELL_ALWAYS, STYLE_C,
    STYLE_ESCAPE,  STYLE_LOCALE, STYLE_CLOCALE,
};

quoting_options global_quoting_options = {};

namespace {
// Two overloads keep constness: through the writable one, a null pointer makes a setter change the
// global defaults themselves.
quoting_options *or_global(quoting_options *options) {
  return options != nullptr ? options : &global_quoting_options;
}
const quoting_options *or_global(const quoting_options *options) {
  return options != nullptr ? options : &global_quoting_options;
}
} // namespace

quoting_options *copy_quoting_options(const quoting_options *options) {
  // The allocation may change errno even when it succeeds.
  int saved_errno = errno;
  auto copy = static_cast<quoting_options *>(malloc_or_die(sizeof(quoting_options)));
  *copy = *or_global(options);
  errno = saved_errno;
  return copy;
}

quoting_style quoting_style_of(const quoting_options *options) {
  return or_global(options)->style;
}

void assign_quoting_style(quoting_options *options, quoting_style style) {
  or_global(options)->style = style;
}

int mark_extra_escaped(quoting_options *options, char c, int flag) {
  // Unsigned first, since a plain char above 0x7F may be negative and would index before the
  // array.
  auto byte = static_cast<unsigned char>(c);
  uint32_t &word = or_global(options)->extra_escaped[byte / 32];
  unsigned shift = byte % 32;
  int previous = (word >> shift) & 1;
  // The XOR flips the bit only where the wanted value differs from the old one. For ':' (58) that
  // is bit 26 of word 1: flag 1 over 0 flips it, flag 1 over 1 changes nothing.
  word ^= static_cast<uint32_t>((flag & 1) ^ previous) << shift;
  return previous;
}
