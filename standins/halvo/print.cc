// The written representation of values, as Scheme's write shows them.
#include "value.h"
#include "walk.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes into a fixed buffer and counts every byte, even those that do not fit.
struct sink {
  char *buf;
  // Capacity of buf in bytes; may be 0, and then buf may be null because nothing is stored.
  size_t size;
  // Bytes produced so far, which can exceed size.
  size_t length;
};

void put(sink *s, const char *bytes, size_t n) {
  // Once the output has outgrown the buffer nothing more is copied. The test also keeps the
  // subtraction below from wrapping around.
  if (s->length < s->size) {
    size_t room = s->size - s->length;
    memcpy(s->buf + s->length, bytes, n < room ? n : room);
  }
  s->length += n;
}

void put_char(sink *s, char c) {
  put(s, &c, 1);
}

void put_string(sink *s, const hl_object *value) {
  put_char(s, '"');
  const unsigned char *p = reinterpret_cast<const unsigned char *>(value->text.bytes);
  for (size_t i = 0; i < value->text.length; i++) {
    unsigned char c = p[i];
    switch (c) {
    case '"':
      put(s, "\\\"", 2);
      break;
    case '\\':
      put(s, "\\\\", 2);
      break;
    case '\n':
      put(s, "\\n", 2);
      break;
    case '\t':
      put(s, "\\t", 2);
      break;
    case '\r':
      put(s, "\\r", 2);
      break;
    default:
      // Other control bytes become hex escapes the reader accepts: byte 1 is written as \x1; and a
      // NUL byte as \x0; so neither ends the text early.
      if (c < 0x20 || c == 0x7f) {
        char hex[8];
        int n = snprintf(hex, sizeof hex, "\\x%x;", c);
        put(s, hex, static_cast<size_t>(n));
      } else {
        put_char(s, static_cast<char>(c)); // bytes above 0x7f as they are
      }
    }
  }
  put_char(s, '"');
}

void put_atom(sink *s, const hl_object *value) {
  switch (value->type) {
  case HL_ERROR:
    put(s, "#<error>", 8);
    break;
  case HL_UNSPECIFIED:
    put(s, "#<unspecified>", 14);
    break;
  case HL_NIL:
    put(s, "()", 2);
    break;
  case HL_BOOLEAN:
    put(s, value->boolean ? "#t" : "#f", 2);
    break;
  case HL_INTEGER: {
    char digits[32];
    int n = snprintf(digits, sizeof digits, "%" PRId64, value->integer);
    put(s, digits, static_cast<size_t>(n));
    break;
  }
  case HL_STRING:
    put_string(s, value);
    break;
  case HL_SYMBOL:
    put(s, value->text.bytes, value->text.length);
    break;
  case HL_PAIR:
    break; // written by put_value
  }
}

// Walks nested lists without recursion, so deep nesting takes no call stack. For (1 (2) . 3), "(1
// (2" leaves two lists open; the inner rest is empty and gives ")", the outer rest is 3 and gives
// " . 3)". Quote forms get no short form: 'x comes out as (quote x).
void put_value(sink *s, const hl_object *value) {
  // Every open list keeps the rest of its chain on the walk stack.
  size_t depth = 0;
  for (;;) {
    if (value->type == HL_PAIR) {
      put_char(s, '(');
      hl_walk_stack[depth++].rest = value->pair.cdr;
      value = value->pair.car;
      continue;
    }
    put_atom(s, value);
    // The value is written: the innermost open list goes on or closes.
    for (;;) {
      if (depth == 0)
        return;
      const hl_object *rest = hl_walk_stack[depth - 1].rest;
      if (rest->type == HL_PAIR) {
        put_char(s, ' ');
        hl_walk_stack[depth - 1].rest = rest->pair.cdr;
        value = rest->pair.car;
        break;
      }
      // A chain that ends in something other than the empty list is a dotted pair, and that end is
      // an atom here.
      if (rest->type != HL_NIL) {
        put(s, " . ", 3);
        put_atom(s, rest);
      }
      put_char(s, ')');
      depth--;
    }
  }
}

} // namespace

extern "C" size_t hl_write(hl_value value, char *buf, size_t size) {
  sink s = {buf, size, 0};
  put_value(&s, value != nullptr ? value : &hl_error);
  // The last byte is reserved for the terminator: with size 4, "#<error>" leaves "#<e" in buf
  // while 8 is returned.
  if (size > 0)
    buf[s.length < size ? s.length : size - 1] = '\0';
  return s.length;
}

// Measures with an empty buffer first, then writes into a block of exactly that length plus the
// terminator.
extern "C" char *hl_write_to_string(hl_value value) {
  size_t length = hl_write(value, nullptr, 0);
  char *text = static_cast<char *>(malloc(length + 1));
  if (text != nullptr)
    hl_write(value, text, length + 1);
  return text;
}
