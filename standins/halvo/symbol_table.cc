// The symbol table: one symbol of each name, a heap block of its own, kept
// while it is bound or a bound value holds it, released at the start of the
// next text otherwise.
#include "value.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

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

hl_object *hl_find_symbol(const char *name, size_t length) {
  if (symbol_slots == 0)
    return nullptr;
  symbol *s = symbols[find_slot(name, length)];
  return s != nullptr ? &s->object : nullptr;
}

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

void hl_hold_symbol(const hl_object *object) {
  symbol_of(object)->holders++;
}

void hl_let_go_symbol(const hl_object *object) {
  symbol *s = symbol_of(object);
  if (--s->holders == 0)
    list_unheld(s);
}

void hl_release_unheld_symbols() {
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

void hl_release_symbols() {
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
}
