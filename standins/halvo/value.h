// Objects of the interpreter and the memory they live in: the temporary
// pool and the objects made there (temporary_pool.cc), the symbol table
// (symbol_table.cc), bindings (bindings.cc), the last error's message
// (error_message.cc); the host's accessors are in accessors.cc.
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

// Objects built while a text is read and evaluated live in the temporary
// pool, which is emptied when the next text starts. A bound value is copied
// into one heap block of its own, freed when the variable is defined again.
// A symbol is a heap block of its own too, kept while a variable of that
// name is bound or a bound value holds it, and released at the start of the
// next text otherwise (the syntax keywords the layer holds itself); so a
// host that evaluates texts for ever, or exports the same table again and
// again, stays bounded.
//
// Every allocation may fail: the functions that allocate return null then,
// and their callers fail with hl_out_of_memory.
void *hl_allocate(size_t size);
// Blocks are laid out in steps of 16 bytes, in the temporary pool as in a
// bound value's block, so that every object in them stays aligned. Size
// must be at most SIZE_MAX - 15.
constexpr size_t hl_rounded(size_t size) {
  return (size + 15) & ~static_cast<size_t>(15);
}
// Empties the temporary pool and releases the symbols nothing holds.
void hl_start_text();

extern const hl_object hl_nil, hl_true, hl_false, hl_unspecified, hl_error;

hl_object *hl_new_integer(int64_t value);
hl_object *hl_new_pair(const hl_object *car, const hl_object *cdr);
// A string of LENGTH bytes, left for the caller to fill (NUL-terminated).
hl_object *hl_new_string(size_t length);
// The one symbol of that name, made when there is none.
hl_object *hl_intern(const char *name, size_t length);
// The symbol of that name, or null when there is none; takes no memory.
hl_object *hl_find_symbol(const char *name, size_t length);
// Binds SYMBOL to a copy of VALUE (symbols and constants are shared).
// Returns false, leaving the old binding, when there is no memory for it.
bool hl_bind(hl_object *symbol, const hl_object *value);
bool hl_symbol_is(const hl_object *value, const char *name);

// The holder counts of a symbol, kept by the bindings: one more bound value
// holds it; one fewer does, and when none is left it is listed to be
// released at the start of the next text unless it is bound by then.
void hl_hold_symbol(const hl_object *symbol);
void hl_let_go_symbol(const hl_object *symbol);
// Releases the listed symbols that nothing holds and that are not bound;
// for hl_start_text, when nothing of the last text is left.
void hl_release_unheld_symbols();
// Frees every symbol, the block of its bound value and the table; for
// hl_reset.
void hl_release_symbols();

// Records the message for hl_last_error and returns the error value.
const hl_object *hl_fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
const hl_object *hl_out_of_memory();
void hl_clear_error();
