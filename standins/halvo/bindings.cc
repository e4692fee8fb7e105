// Bindings: a bound value is copied into one heap block of its own, and the
// symbols it holds count it as a holder.
#include "value.h"

#include "walk.h"

#include <cstdlib>
#include <cstring>

namespace {

// Bytes a copy of an atom takes: constants and symbols are shared.
size_t atom_size(const hl_object *atom) {
  if (atom->type == HL_INTEGER)
    return hl_rounded(sizeof(hl_object));
  if (atom->type == HL_STRING)
    return hl_rounded(sizeof(hl_object)) + hl_rounded(atom->text.length + 1);
  return 0;
}

// Bytes a copy of VALUE takes.
size_t copy_size(const hl_object *value) {
  size_t size = 0;
  size_t depth = 0;
  for (;;) {
    while (value->type == HL_PAIR) {
      size += hl_rounded(sizeof(hl_object));
      const hl_object *car = value->pair.car;
      value = value->pair.cdr;
      if (car->type == HL_PAIR) {
        hl_walk_stack[depth++].rest = value;
        value = car;
      } else {
        size += atom_size(car);
      }
    }
    size += atom_size(value);
    if (depth == 0)
      return size;
    value = hl_walk_stack[--depth].rest;
  }
}

void *take(unsigned char **cursor, size_t size) {
  void *at = *cursor;
  *cursor += hl_rounded(size);
  return at;
}

const hl_object *copy_atom(const hl_object *value, unsigned char **cursor) {
  if (value->type != HL_INTEGER && value->type != HL_STRING)
    return value; // constants and symbols are shared
  hl_object *o = static_cast<hl_object *>(take(cursor, sizeof *o));
  *o = *value;
  if (value->type == HL_STRING) {
    o->text.bytes = static_cast<char *>(take(cursor, value->text.length + 1));
    memcpy(o->text.bytes, value->text.bytes, value->text.length + 1);
  }
  return o;
}

// The cells in the order of a walk along each chain, each cell before its car.
const hl_object *copy_into(const hl_object *value, unsigned char **cursor) {
  const hl_object *copy = nullptr;
  const hl_object **slot = &copy;
  size_t depth = 0;
  for (;;) {
    while (value->type == HL_PAIR) {
      hl_object *cell = static_cast<hl_object *>(take(cursor, sizeof *cell));
      cell->type = HL_PAIR;
      cell->pair.cdr = &hl_nil;
      *slot = cell;
      const hl_object *car = value->pair.car;
      value = value->pair.cdr;
      if (car->type == HL_PAIR) {
        hl_walk_stack[depth].rest = value;
        hl_walk_stack[depth].slot = &cell->pair.cdr;
        depth++;
        slot = &cell->pair.car;
        value = car;
      } else {
        cell->pair.car = copy_atom(car, cursor);
        slot = &cell->pair.cdr;
      }
    }
    *slot = copy_atom(value, cursor);
    if (depth == 0)
      return copy;
    depth--;
    value = hl_walk_stack[depth].rest;
    slot = hl_walk_stack[depth].slot;
  }
}

// Counts one more (or one less) holder for every symbol in VALUE; a symbol
// that loses its last holder is listed, to be released unless it is bound.
void adjust_holders(const hl_object *value, bool take) {
  size_t depth = 0;
  for (;;) {
    const hl_object *atom = value->type == HL_PAIR ? value->pair.car : value;
    if (atom->type == HL_PAIR) {
      hl_walk_stack[depth++].rest = value->pair.cdr;
      value = atom;
      continue;
    }
    if (atom->type == HL_SYMBOL) {
      if (take)
        hl_hold_symbol(atom);
      else
        hl_let_go_symbol(atom);
    }
    if (value->type == HL_PAIR)
      value = value->pair.cdr;
    else if (depth == 0)
      return;
    else
      value = hl_walk_stack[--depth].rest;
  }
}

} // namespace

bool hl_bind(hl_object *variable, const hl_object *value) {
  size_t size = copy_size(value);
  void *memory = nullptr;
  const hl_object *copy = value;
  if (size > 0) {
    memory = malloc(size);
    if (memory == nullptr)
      return false;
    unsigned char *cursor = static_cast<unsigned char *>(memory);
    copy = copy_into(value, &cursor);
  }
  adjust_holders(copy, true);
  // The old value may be what was just copied, so it goes only now.
  if (variable->text.value != nullptr)
    adjust_holders(variable->text.value, false);
  free(variable->text.value_memory);
  variable->text.value = copy;
  variable->text.value_memory = memory;
  return true;
}
