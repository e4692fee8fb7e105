// The temporary pool that a text's objects live in, the objects made there,
// and the ends of a text's memory (hl_start_text) and of all of it
// (hl_reset).
#include "value.h"

#include <cstdint>
#include <cstdlib>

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

} // namespace

const hl_object hl_nil = {HL_NIL, {}};
const hl_object hl_true = {HL_BOOLEAN, {.boolean = true}};
const hl_object hl_false = {HL_BOOLEAN, {.boolean = false}};
const hl_object hl_unspecified = {HL_UNSPECIFIED, {}};
const hl_object hl_error = {HL_ERROR, {}};

void *hl_allocate(size_t size) {
  if (size > SIZE_MAX - 15)
    return nullptr;
  size = hl_rounded(size);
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
  hl_release_unheld_symbols();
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

extern "C" void hl_reset(void) {
  hl_release_symbols();
  free_chunks(temporary_chunks);
  temporary_chunks = nullptr;
  hl_clear_error();
}
