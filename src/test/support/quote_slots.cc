// The reusable result buffers of the quoting facility and the entry points
// that render into them or onto the heap.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "alloc.h"
#include "quote.h"

char slot_zero_storage[SLOT_ZERO_SIZE];

namespace {
slot_buffer static_slots[1] = {{SLOT_ZERO_SIZE, slot_zero_storage}};
}

slot_buffer *quote_slots = static_slots;
unsigned quote_slot_count = 1;

size_t quote_buffer_with(char *buffer, size_t size, const char *text, size_t length,
                         const quoting_options *options) {
  if (options == nullptr)
    options = &global_quoting_options;
  int saved_errno = errno;
  // The style is passed apart from the options because the core may start over in
  // STYLE_SHELL_ALWAYS with the same record.
  size_t result = quote_into_buffer(buffer, size, text, length, options->style, options);
  errno = saved_errno;
  return result;
}

char *quote_alloc(const char *text, size_t length, const quoting_options *options) {
  int saved_errno = errno;
  // With size 0 nothing is stored, so this pass only measures; the added byte is for the NUL. The
  // second pass needs the same text and options to fit.
  size_t needed = quote_buffer_with(nullptr, 0, text, length, options) + 1;
  auto result = static_cast<char *>(malloc_or_die(needed));
  quote_buffer_with(result, needed, text, length, options);
  errno = saved_errno;
  return result;
}

char *quote_in_slot(int n, const char *text, size_t length, const quoting_options *options) {
  int saved_errno = errno;
  if (n < 0)
    abort();
  if (static_cast<unsigned>(n) >= quote_slot_count) {
    size_t new_count = static_cast<size_t>(n) + 1;
    if (new_count > SIZE_MAX / sizeof(slot_buffer))
      die_out_of_memory();
    // static_slots is no heap block and cannot be given to realloc, so a one-element heap vector
    // takes its place first.
    if (quote_slots == static_slots) {
      // Slot 0 keeps its static storage when the vector moves to the heap.
      quote_slots = static_cast<slot_buffer *>(malloc_or_die(sizeof(slot_buffer)));
      quote_slots[0] = static_slots[0];
    }
    quote_slots =
        static_cast<slot_buffer *>(realloc_or_die(quote_slots, new_count * sizeof(slot_buffer)));
    // A new slot has size 0, so its first rendering only measures and then gets its block below.
    for (size_t i = quote_slot_count; i < new_count; ++i)
      quote_slots[i] = slot_buffer{0, nullptr};
    quote_slot_count = static_cast<unsigned>(new_count);
  }

  slot_buffer &slot = quote_slots[n];
  size_t result = quote_buffer_with(slot.text, slot.size, text, length, options);
  // The length leaves out the NUL, so one equal to the size does not fit either: in slot 0's 256
  // bytes a rendering of 255 fits, while one of 256 leads to a block of 257.
  if (result >= slot.size) {
    slot.size = result + 1;
    // The text is rendered afresh, so the old contents need no copying; static storage must not
    // reach free.
    if (slot.text != slot_zero_storage)
      free(slot.text);
    slot.text = static_cast<char *>(malloc_or_die(slot.size));
    quote_buffer_with(slot.text, slot.size, text, length, options);
  }
  errno = saved_errno;
  return slot.text;
}

char *quote_slot_default(int n, const char *text) {
  return quote_in_slot(n, text, SIZE_MAX, &global_quoting_options);
}

char *quote_default(const char *text) {
  return quote_slot_default(0, text);
}

char *quote_slot_style_len(int n, quoting_style style, const char *text, size_t length) {
  quoting_options options = {};
  options.style = style;
  return quote_in_slot(n, text, length, &options);
}

char *quote_slot_style(int n, quoting_style style, const char *text) {
  return quote_slot_style_len(n, style, text, SIZE_MAX);
}

char *quote_with_style(quoting_style style, const char *text) {
  return quote_slot_style(0, style, text);
}

char *quote_extra_char(const char *text, char c) {
  quoting_options options = global_quoting_options;
  // The mark lands in the local copy. It shows only in styles with backslash escapes; in the
  // literal and shell styles it has no effect.
  mark_extra_escaped(&options, c, 1);
  return quote_in_slot(0, text, SIZE_MAX, &options);
}

char *quote_colon(const char *text) {
  return quote_extra_char(text, ':');
}

char *quote_word_in_slot(int n, const char *text) {
  bool saved = quote_high_bytes_verbatim;
  // The core reads this flag for each byte it tests, so it must stay set until the rendering is
  // done. Bytes 0xC3 0xA9 then come out unchanged, not as \303\251 where the locale calls them
  // unprintable.
  quote_high_bytes_verbatim = true;
  char *result = quote_slot_style(n, STYLE_LOCALE, text);
  quote_high_bytes_verbatim = saved;
  return result;
}

char *quote_word(const char *text) {
  return quote_word_in_slot(0, text);
}
