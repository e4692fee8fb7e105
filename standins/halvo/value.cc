#include "value.h"

#include "walk.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct chunk {
  chunk *next;
  size_t size;
  size_t used;
  alignas(16) unsigned char data[];
};

constexpr size_t chunk_size = 64 * 1024;

chunk *temporary_chunks; // newest first

chunk *new_chunk(size_t at_least) {
  size_t size = at_least > chunk_size ? at_least : chunk_size;
  if (size > SIZE_MAX - sizeof(chunk))
    return nullptr;
  chunk *c = static_cast<chunk *>(malloc(sizeof(chunk) + size));
  if (c == nullptr)
    return nullptr;
  c->next = nullptr;
  c->size = size;
  c->used = 0;
  return c;
}

void free_chunks(chunk *c) {
  while (c != nullptr) {
    chunk *next = c->next;
    free(c);
    c = next;
  }
}

// A symbol and its name in one block. The object comes first, so a pointer
// to the object is a pointer to the symbol.
struct symbol {
  hl_object object;
  size_t holders; // bound values that hold the symbol
  symbol *next_unheld;
  bool listed; // on the unheld list
  char name[];
};

symbol *symbol_of(const hl_object *object) {
  return reinterpret_cast<symbol *>(const_cast<hl_object *>(object));
}

// Open-addressing table of symbols with linear probing; grows at half full.
symbol **symbols;
size_t symbol_slots; // a power of two, or 0 before the first symbol
size_t symbol_count;

// Symbols that may have lost their last use: made by the current text, or
// let go of by a value it replaced. Looked at when the next text starts.
symbol *unheld;

size_t hash_name(const char *name, size_t length) {
  size_t h = 14695981039346656037ull & SIZE_MAX;
  for (size_t i = 0; i < length; i++)
    h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
  return h;
}

size_t home_slot(const hl_object *s) {
  return hash_name(s->text.bytes, s->text.length) & (symbol_slots - 1);
}

// The slot that holds the symbol of that name, or the empty slot where it
// belongs. The table must have slots.
size_t find_slot(const char *name, size_t length) {
  size_t at = hash_name(name, length) & (symbol_slots - 1);
  for (;;) {
    const symbol *s = symbols[at];
    if (s == nullptr || (s->object.text.length == length && memcmp(s->name, name, length) == 0))
      return at;
    at = (at + 1) & (symbol_slots - 1);
  }
}

bool grow_symbols() {
  size_t slots = symbol_slots ? symbol_slots * 2 : 256;
  symbol **table = static_cast<symbol **>(calloc(slots, sizeof *table));
  if (table == nullptr)
    return false;
  symbol **old = symbols;
  size_t old_slots = symbol_slots;
  symbols = table;
  symbol_slots = slots;
  for (size_t i = 0; i < old_slots; i++) {
    if (old[i] == nullptr)
      continue;
    size_t at = home_slot(&old[i]->object);
    while (table[at] != nullptr)
      at = (at + 1) & (slots - 1);
    table[at] = old[i];
  }
  free(old);
  return true;
}

// Empties slot AT, moving back the symbols after it that would no longer be
// found past the hole.
void remove_slot(size_t at) {
  size_t mask = symbol_slots - 1;
  symbols[at] = nullptr;
  for (size_t next = (at + 1) & mask; symbols[next] != nullptr; next = (next + 1) & mask) {
    size_t home = home_slot(&symbols[next]->object);
    if (((next - home) & mask) >= ((next - at) & mask)) {
      symbols[at] = symbols[next];
      symbols[next] = nullptr;
      at = next;
    }
  }
}

void list_unheld(symbol *s) {
  if (s->listed)
    return;
  s->listed = true;
  s->next_unheld = unheld;
  unheld = s;
}

void release_unheld() {
  while (unheld != nullptr) {
    symbol *s = unheld;
    unheld = s->next_unheld;
    s->listed = false;
    if (s->holders > 0 || s->object.text.value != nullptr)
      continue;
    remove_slot(find_slot(s->name, s->object.text.length));
    symbol_count--;
    free(s);
  }
}

char message[512];

} // namespace

const hl_object hl_nil = {HL_NIL, {}};
const hl_object hl_true = {HL_BOOLEAN, {.boolean = true}};
const hl_object hl_false = {HL_BOOLEAN, {.boolean = false}};
const hl_object hl_unspecified = {HL_UNSPECIFIED, {}};
const hl_object hl_error = {HL_ERROR, {}};

void *hl_allocate(size_t size) {
  if (size > SIZE_MAX - 15)
    return nullptr;
  size = (size + 15) & ~static_cast<size_t>(15);
  chunk *c = temporary_chunks;
  if (c == nullptr || c->size - c->used < size) {
    chunk *fresh = new_chunk(size);
    if (fresh == nullptr)
      return nullptr;
    if (c != nullptr && size > chunk_size) {
      // A big block gets a chunk of its own behind the current one, so the
      // current chunk's free space stays in use.
      fresh->next = c->next;
      c->next = fresh;
      fresh->used = size;
      return fresh->data;
    }
    fresh->next = c;
    temporary_chunks = fresh;
    c = fresh;
  }
  void *block = c->data + c->used;
  c->used += size;
  return block;
}

void hl_start_text() {
  // Keep the oldest chunk of the standard size for the next text.
  chunk *keep = nullptr;
  for (chunk *c = temporary_chunks; c != nullptr;) {
    chunk *next = c->next;
    if (keep == nullptr && c->size == chunk_size && next == nullptr)
      keep = c;
    else
      free(c);
    c = next;
  }
  if (keep != nullptr)
    keep->used = 0;
  temporary_chunks = keep;
  // Nothing of the last text is left that could hold a symbol.
  release_unheld();
}

hl_object *hl_new_integer(int64_t value) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(sizeof *o));
  if (o == nullptr)
    return nullptr;
  o->type = HL_INTEGER;
  o->integer = value;
  return o;
}

hl_object *hl_new_string(size_t length) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(sizeof *o));
  char *bytes =
      o != nullptr && length < SIZE_MAX ? static_cast<char *>(hl_allocate(length + 1)) : nullptr;
  if (bytes == nullptr)
    return nullptr;
  o->type = HL_STRING;
  o->text.bytes = bytes;
  o->text.bytes[length] = '\0';
  o->text.length = length;
  o->text.value = nullptr;
  o->text.value_memory = nullptr;
  return o;
}

hl_object *hl_new_pair(const hl_object *car, const hl_object *cdr) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(sizeof *o));
  if (o == nullptr)
    return nullptr;
  o->type = HL_PAIR;
  o->pair.car = car;
  o->pair.cdr = cdr;
  return o;
}

hl_object *hl_find_symbol(const char *name, size_t length) {
  if (symbol_slots == 0)
    return nullptr;
  symbol *s = symbols[find_slot(name, length)];
  return s != nullptr ? &s->object : nullptr;
}

namespace {

// The names of the syntax every text uses are held by the layer itself, so
// that they are not made and released again with each text.
bool keywords_held;

constexpr const char *keywords[] = {"define", "quote", "quasiquote", "unquote", "unquote-splicing"};

bool hold_keywords() {
  keywords_held = true;
  for (const char *keyword : keywords) {
    hl_object *s = hl_intern(keyword, strlen(keyword));
    if (s == nullptr) {
      keywords_held = false;
      return false;
    }
    symbol_of(s)->holders = 1;
  }
  return true;
}

} // namespace

hl_object *hl_intern(const char *name, size_t length) {
  if (!keywords_held && !hold_keywords())
    return nullptr;
  hl_object *found = hl_find_symbol(name, length);
  if (found != nullptr)
    return found;
  if (symbol_count * 2 >= symbol_slots && !grow_symbols())
    return nullptr;
  if (length > SIZE_MAX - sizeof(symbol) - 1)
    return nullptr;
  symbol *s = static_cast<symbol *>(malloc(sizeof(symbol) + length + 1));
  if (s == nullptr)
    return nullptr;
  memcpy(s->name, name, length);
  s->name[length] = '\0';
  s->object.type = HL_SYMBOL;
  s->object.text.bytes = s->name;
  s->object.text.length = length;
  s->object.text.value = nullptr;
  s->object.text.value_memory = nullptr;
  s->holders = 0;
  s->listed = false;
  list_unheld(s); // released with the text unless something holds it by then
  symbols[find_slot(name, length)] = s;
  symbol_count++;
  return &s->object;
}

bool hl_symbol_is(const hl_object *value, const char *name) {
  // By length too: a symbol read with hl_eval_mem may hold a NUL byte.
  size_t length = strlen(name);
  return value->type == HL_SYMBOL && value->text.length == length &&
         memcmp(value->text.bytes, name, length) == 0;
}

namespace {

constexpr size_t rounded(size_t size) {
  return (size + 15) & ~static_cast<size_t>(15);
}

// Bytes a copy of an atom takes: constants and symbols are shared.
size_t atom_size(const hl_object *atom) {
  if (atom->type == HL_INTEGER)
    return rounded(sizeof(hl_object));
  if (atom->type == HL_STRING)
    return rounded(sizeof(hl_object)) + rounded(atom->text.length + 1);
  return 0;
}

// Bytes a copy of VALUE takes.
size_t copy_size(const hl_object *value) {
  size_t size = 0;
  size_t depth = 0;
  for (;;) {
    while (value->type == HL_PAIR) {
      size += rounded(sizeof(hl_object));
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
  *cursor += rounded(size);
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

} // namespace

namespace {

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
      symbol *s = symbol_of(atom);
      if (take)
        s->holders++;
      else if (--s->holders == 0)
        list_unheld(s);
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

const hl_object *hl_fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  return &hl_error;
}

const hl_object *hl_out_of_memory() {
  return hl_fail("out of memory");
}

extern "C" void hl_reset(void) {
  for (size_t i = 0; i < symbol_slots; i++) {
    if (symbols[i] != nullptr) {
      free(symbols[i]->object.text.value_memory);
      free(symbols[i]);
    }
  }
  free(symbols);
  symbols = nullptr;
  symbol_slots = 0;
  symbol_count = 0;
  unheld = nullptr;
  keywords_held = false;
  free_chunks(temporary_chunks);
  temporary_chunks = nullptr;
  hl_clear_error();
}

void hl_clear_error() {
  message[0] = '\0';
}

extern "C" const char *hl_last_error(void) {
  return message;
}

extern "C" hl_type hl_type_of(hl_value value) {
  return value != nullptr ? value->type : HL_ERROR;
}

extern "C" int hl_is_error(hl_value value) {
  return hl_type_of(value) == HL_ERROR;
}

extern "C" int64_t hl_integer(hl_value value) {
  return hl_type_of(value) == HL_INTEGER ? value->integer : 0;
}

extern "C" int hl_boolean(hl_value value) {
  return hl_type_of(value) == HL_BOOLEAN && value->boolean;
}

extern "C" const char *hl_text(hl_value value, size_t *length) {
  hl_type type = hl_type_of(value);
  if (type != HL_STRING && type != HL_SYMBOL)
    return nullptr;
  if (length != nullptr)
    *length = value->text.length;
  return value->text.bytes;
}

extern "C" hl_value hl_car(hl_value pair) {
  return hl_type_of(pair) == HL_PAIR ? pair->pair.car : nullptr;
}

extern "C" hl_value hl_cdr(hl_value pair) {
  return hl_type_of(pair) == HL_PAIR ? pair->pair.cdr : nullptr;
}
