/*
 * Creates the interpreter's objects in two chunked pools, interns symbols in a hash table and
 * keeps the last error message. Objects get their memory from hl_allocate, and hl_reset_temporary
 * drops everything in the temporary pool at once. A value that must outlive that goes through
 * hl_bind, which measures it with copy_size, copies it with copy_into into one malloc block and
 * attaches it to the symbol. All this state is global and has no lock, so calls from several
 * threads must not overlap.
 */
#include "value.h"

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

struct pool_state {
  chunk *chunks; // newest first
};

pool_state pools[2];

chunk *new_chunk(size_t at_least) {
  size_t size = at_least > chunk_size ? at_least : chunk_size;
  chunk *c = static_cast<chunk *>(malloc(sizeof(chunk) + size));
  if (c == nullptr) {
    fputs("halvo: out of memory\n", stderr);
    abort();
  }
  c->next = nullptr;
  c->size = size;
  c->used = 0;
  return c;
}

// Open-addressing table of interned symbols; grows at half full.
hl_object **symbols;
size_t symbol_slots;
size_t symbol_count;

size_t hash_name(const char *name, size_t length) {
  size_t h = 14695981039346656037ull & SIZE_MAX;
  for (size_t i = 0; i < length; i++)
    h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
  return h;
}

void grow_symbols() {
  size_t slots = symbol_slots ? symbol_slots * 2 : 256;
  hl_object **table = static_cast<hl_object **>(calloc(slots, sizeof *table));
  if (table == nullptr) {
    fputs("halvo: out of memory\n", stderr);
    abort();
  }
  for (size_t i = 0; i < symbol_slots; i++) {
    hl_object *s = symbols[i];
    if (s == nullptr)
      continue;
    // The slot count is a power of two (256, 512 and so on), so the mask works as a remainder.
    // Each symbol is placed anew because its slot depends on the count; the names are distinct, so
    // looking for an empty slot is enough.
    size_t at = hash_name(s->text.bytes, s->text.length) & (slots - 1);
    while (table[at] != nullptr)
      at = (at + 1) & (slots - 1);
    table[at] = s;
  }
  free(symbols);
  symbols = table;
  symbol_slots = slots;
}

char message[512];

} // namespace

const hl_object hl_nil = {HL_NIL, {}};
const hl_object hl_true = {HL_BOOLEAN, {.boolean = true}};
const hl_object hl_false = {HL_BOOLEAN, {.boolean = false}};
const hl_object hl_unspecified = {HL_UNSPECIFIED, {}};
const hl_object hl_error = {HL_ERROR, {}};

void *hl_allocate(hl_pool pool, size_t size) {
  // Rounds up to a multiple of 16 (1 becomes 16, 17 becomes 32), so that the block handed out next
  // starts aligned as well.
  size = (size + 15) & ~static_cast<size_t>(15);
  pool_state &p = pools[pool];
  chunk *c = p.chunks;
  if (c == nullptr || c->size - c->used < size) {
    chunk *fresh = new_chunk(size);
    if (c != nullptr && size > chunk_size) {
      // A big block gets a chunk of its own behind the current one, so the
      // current chunk's free space stays in use.
      fresh->next = c->next;
      c->next = fresh;
      fresh->used = size;
      return fresh->data;
    }
    fresh->next = c;
    p.chunks = fresh;
    c = fresh;
  }
  void *block = c->data + c->used;
  c->used += size;
  return block;
}

void hl_reset_temporary() {
  pool_state &p = pools[HL_TEMPORARY];
  if (p.chunks == nullptr)
    return;
  // Keep the oldest chunk of the standard size for the next text.
  chunk *keep = nullptr;
  for (chunk *c = p.chunks; c != nullptr;) {
    chunk *next = c->next;
    // Only the last chunk of the list can be kept, so its next is already null. If that one is
    // oversized, every chunk is freed and the next allocation starts a new one.
    if (keep == nullptr && c->size == chunk_size && next == nullptr)
      keep = c;
    else
      free(c);
    c = next;
  }
  if (keep != nullptr)
    keep->used = 0;
  p.chunks = keep;
}

hl_object *hl_new_integer(hl_pool pool, int64_t value) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(pool, sizeof *o));
  o->type = HL_INTEGER;
  o->integer = value;
  return o;
}

hl_object *hl_new_string(hl_pool pool, const char *bytes, size_t length) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(pool, sizeof *o));
  o->type = HL_STRING;
  o->text.bytes = static_cast<char *>(hl_allocate(pool, length + 1));
  if (length > 0)
    memcpy(o->text.bytes, bytes, length);
  o->text.bytes[length] = '\0';
  o->text.length = length;
  // Pool memory is not cleared, and hl_intern turns such an object into a symbol, where a null
  // value means unbound and hl_bind passes value_memory to free.
  o->text.value = nullptr;
  o->text.value_memory = nullptr;
  return o;
}

// Stores the two pointers without copying, so car and cdr must live as long as the pair.
hl_object *hl_new_pair(hl_pool pool, const hl_object *car, const hl_object *cdr) {
  hl_object *o = static_cast<hl_object *>(hl_allocate(pool, sizeof *o));
  o->type = HL_PAIR;
  o->pair.car = car;
  o->pair.cdr = cdr;
  return o;
}

hl_object *hl_intern(const char *name, size_t length) {
  // Growing before the search guarantees an empty slot, without which the probe for an absent name
  // would not end. The first call also creates the table, since 0 >= 0 holds.
  if (symbol_count * 2 >= symbol_slots)
    grow_symbols();
  size_t at = hash_name(name, length) & (symbol_slots - 1);
  for (;;) {
    hl_object *s = symbols[at];
    if (s == nullptr)
      break;
    if (s->text.length == length && memcmp(s->text.bytes, name, length) == 0)
      return s;
    at = (at + 1) & (symbol_slots - 1);
  }
  hl_object *s = hl_new_string(HL_PERMANENT, name, length);
  s->type = HL_SYMBOL;
  symbols[at] = s;
  symbol_count++;
  return s;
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

// Bytes a copy of VALUE takes. Lists are walked along the cdr chain; only
// cars recurse, and the reader bounds their depth.
size_t copy_size(const hl_object *value) {
  size_t size = 0;
  for (; value->type == HL_PAIR; value = value->pair.cdr)
    size += rounded(sizeof(hl_object)) + copy_size(value->pair.car);
  if (value->type == HL_INTEGER)
    size += rounded(sizeof(hl_object));
  else if (value->type == HL_STRING)
    size += rounded(sizeof(hl_object)) + rounded(value->text.length + 1);
  return size;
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
    // The structure copy still points at the old bytes, which may lie in the temporary pool, so
    // the text moves into the block too, its terminator included.
    o->text.bytes = static_cast<char *>(take(cursor, value->text.length + 1));
    memcpy(o->text.bytes, value->text.bytes, value->text.length + 1);
  }
  return o;
}

const hl_object *copy_into(const hl_object *value, unsigned char **cursor) {
  if (value->type != HL_PAIR)
    return copy_atom(value, cursor);
  const hl_object *head = nullptr;
  hl_object *tail = nullptr;
  for (; value->type == HL_PAIR; value = value->pair.cdr) {
    hl_object *cell = static_cast<hl_object *>(take(cursor, sizeof *cell));
    cell->type = HL_PAIR;
    cell->pair.car = copy_into(value->pair.car, cursor);
    cell->pair.cdr = &hl_nil;
    if (tail == nullptr)
      head = cell;
    else
      tail->pair.cdr = cell;
    tail = cell;
  }
  // Replaces the provisional nil with the real end of the chain, which for (1 . 2) is a copy of
  // the 2. The loop ran at least once, so tail is set.
  tail->pair.cdr = copy_atom(value, cursor);
  return head;
}

} // namespace

void hl_bind(hl_object *symbol, const hl_object *value) {
  size_t size = copy_size(value);
  void *memory = nullptr;
  const hl_object *copy = value;
  // Symbols and constants measure zero and get no block; value_memory is then null, which free
  // ignores on the next binding.
  if (size > 0) {
    memory = malloc(size);
    if (memory == nullptr) {
      fputs("halvo: out of memory\n", stderr);
      abort();
    }
    unsigned char *cursor = static_cast<unsigned char *>(memory);
    copy = copy_into(value, &cursor);
  }
  // The old value may be what was just copied, so it goes only now.
  free(symbol->text.value_memory);
  symbol->text.value = copy;
  symbol->text.value_memory = memory;
}

const hl_object *hl_fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  fprintf(stderr, "halvo: %s\n", message);
  return &hl_error;
}

void hl_clear_error() {
  message[0] = '\0';
}

extern "C" const char *hl_last_error(void) {
  return message;
}

// Null counts as an error. The accessors below check the type through this function and so accept
// null: hl_car(hl_cdr(x)) gives null when x is no pair.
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
  // The length is left untouched when null is returned; callers need it because the text itself
  // may contain NUL bytes.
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
