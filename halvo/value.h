// Objects of the interpreter and the two memory pools they live in.
#pragma once

#include "halvo.h"

#include <cstddef>
#include <cstdint>

struct hl_object {
  hl_type type;
  union {
    int64_t integer;
    bool boolean;
    struct {
      char *bytes; // NUL-terminated for the convenience of hosts
      size_t length;
      const hl_object *value; // symbols only: the global binding, or null
      void *value_memory;     // symbols only: the one block that holds value
    } text;
    struct {
      const hl_object *car;
      const hl_object *cdr;
    } pair;
  };
};

// Objects built while a text is read and evaluated are temporary: the pool
// is emptied when the next text starts. Symbols are permanent. A bound value
// is copied into one heap block of its own, freed when the variable is
// defined again, so exporting the same table again and again stays bounded.
enum hl_pool { HL_TEMPORARY, HL_PERMANENT };

void *hl_allocate(hl_pool pool, size_t size);
void hl_reset_temporary();

extern const hl_object hl_nil, hl_true, hl_false, hl_unspecified, hl_error;

hl_object *hl_new_integer(hl_pool pool, int64_t value);
hl_object *hl_new_string(hl_pool pool, const char *bytes, size_t length);
hl_object *hl_new_pair(hl_pool pool, const hl_object *car, const hl_object *cdr);
// The one symbol of that name; symbols are never freed.
hl_object *hl_intern(const char *name, size_t length);
// Binds SYMBOL to a copy of VALUE (symbols and constants are shared).
void hl_bind(hl_object *symbol, const hl_object *value);
bool hl_symbol_is(const hl_object *value, const char *name);

// Records the message for hl_last_error, writes it to standard error and
// returns the error value.
const hl_object *hl_fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
void hl_clear_error();
