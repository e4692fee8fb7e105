/*
 * Turns source text into pairs, atoms and quote forms, one datum for each call of hl_read. A
 * single loop in read_datum skips blanks and comments, then opens a frame for a list or quote
 * mark, or finishes a datum and hands it to the innermost open frame. Nesting lives in a heap
 * array of frames instead of recursion, so depth is bounded by HL_MAX_DEPTH and not by the call
 * stack. The reader's position moves past what was consumed, so repeated calls walk through the
 * text. Failures are recorded through hl_fail or hl_out_of_memory and end the read.
 */
#include "reader.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Ends an atom. A dot and # are not delimiters, so a.b is one symbol.
bool is_delimiter(char c) {
  return is_space(c) || c == '(' || c == ')' || c == '"' || c == ';' || c == '\'' || c == '`' ||
         c == ',';
}

// Counts newlines from the start of the text at each call, which is why it is called only to build
// error messages.
int line_of(const hl_reader *r, const char *at) {
  int line = 1;
  for (const char *p = r->start; p < at; p++)
    if (*p == '\n')
      line++;
  return line;
}

void skip_atmosphere(hl_reader *r) {
  while (r->pos < r->end) {
    char c = *r->pos;
    if (is_space(c)) {
      r->pos++;
    } else if (c == ';') {
      // Stops at the newline, which the next round skips as a space.
      while (r->pos < r->end && *r->pos != '\n')
        r->pos++;
    } else {
      break;
    }
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Decodes the escape at p (just after the backslash). Returns the byte and
// moves p past the escape, or returns -1 when the escape is not known.
int decode_escape(const char *&p, const char *end) {
  // Reads without a bounds check: the caller must make sure that p is before end.
  char c = *p++;
  switch (c) {
  case '"':
  case '\\':
    return c;
  case 'n':
    return '\n';
  case 't':
    return '\t';
  case 'r':
    return '\r';
  case 'a':
    return '\a';
  case 'b':
    return '\b';
  case '0':
    return '\0';
  case 'x': {
    // \xHH; with one or two hex digits and the terminating semicolon.
    int value = 0, digits = 0;
    // Takes at most two digits, so the value fits a byte: \x41; gives 65, while \x041; fails
    // because 1 stands where the semicolon must be.
    while (p < end && hex_digit(*p) >= 0 && digits < 2)
      value = value * 16 + hex_digit(*p++), digits++;
    if (digits == 0 || p >= end || *p != ';')
      return -1;
    p++;
    return value;
  }
  default:
    return -1;
  }
}

// At the opening double quote.
const hl_object *read_string(hl_reader *r) {
  const char *open = r->pos;
  const char *p = r->pos + 1;
  size_t length = 0;
  // First pass: find the end and check the escapes; second pass: decode.
  for (;;) {
    if (p >= r->end)
      return hl_fail("line %d: unterminated string", line_of(r, open));
    char c = *p;
    if (c == '"')
      break;
    if (c == '\\') {
      // Kept because decode_escape moves p even when it fails; the messages need the backslash and
      // the byte after it.
      const char *at = p;
      p++;
      if (p >= r->end)
        return hl_fail("line %d: unterminated string", line_of(r, open));
      if (decode_escape(p, r->end) < 0) {
        if (at[1] == 'x')
          return hl_fail("line %d: bad \\x escape in string (\\xHH; expected)", line_of(r, at));
        unsigned char bad = static_cast<unsigned char>(at[1]);
        if (bad >= 0x20 && bad < 0x7f)
          return hl_fail("line %d: unknown escape \\%c in string", line_of(r, at), bad);
        return hl_fail("line %d: unknown escape \\ followed by byte 0x%02x in string",
                       line_of(r, at), bad);
      }
    } else {
      p++;
    }
    // Counts decoded bytes, not source bytes: \x41; adds one.
    length++;
  }
  const char *close = p;
  hl_object *s = hl_new_string(length);
  if (s == nullptr)
    return hl_out_of_memory();
  char *out = s->text.bytes;
  // Every escape before close passed the first pass, so decode_escape cannot return -1 here, and
  // exactly length bytes are written.
  for (p = open + 1; p < close;) {
    if (*p == '\\') {
      p++;
      *out++ = static_cast<char>(decode_escape(p, r->end));
    } else {
      *out++ = *p++;
    }
  }
  r->pos = close + 1;
  return s;
}

// Integers are an optional sign and decimal digits; anything else is a symbol.
bool parse_integer(const char *p, size_t length, bool *overflow, int64_t *value) {
  size_t i = 0;
  bool negative = false;
  if (length > 0 && (p[0] == '+' || p[0] == '-')) {
    negative = p[0] == '-';
    i = 1;
  }
  // Empty text or a lone sign is no integer, so + and - become symbols.
  if (i == length)
    return false;
  for (size_t j = i; j < length; j++)
    if (p[j] < '0' || p[j] > '9')
      return false;
  // The largest magnitude allowed, one more for negative numbers, so that -9223372036854775808 can
  // be read.
  uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : INT64_MAX;
  uint64_t n = 0;
  *overflow = false;
  for (; i < length; i++) {
    unsigned digit = static_cast<unsigned>(p[i] - '0');
    // Tests n * 10 + digit > limit without computing it. With n = 922337203685477580 and digit 8,
    // the positive bound is 922337203685477579, so it overflows; the negative bound is
    // 922337203685477580, so it passes.
    if (n > (limit - digit) / 10) {
      *overflow = true;
      // Still true, because the text is an integer; value is left unset and the caller must look
      // at overflow first.
      return true;
    }
    n = n * 10 + digit;
  }
  *value = negative ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
  return true;
}

// Called only at a character that is no delimiter, so the atom has at least one byte and begin[0]
// may be read.
const hl_object *read_atom(hl_reader *r) {
  const char *begin = r->pos;
  while (r->pos < r->end && !is_delimiter(*r->pos))
    r->pos++;
  size_t length = static_cast<size_t>(r->pos - begin);
  if (begin[0] == '#') {
    if ((length == 2 && begin[1] == 't') || (length == 5 && memcmp(begin, "#true", 5) == 0))
      return &hl_true;
    if ((length == 2 && begin[1] == 'f') || (length == 6 && memcmp(begin, "#false", 6) == 0))
      return &hl_false;
    // The text need not be NUL-terminated, so the precision bounds what is printed, to 40 bytes at
    // most.
    return hl_fail("line %d: unknown syntax %.*s", line_of(r, begin),
                   static_cast<int>(length > 40 ? 40 : length), begin);
  }
  bool overflow = false;
  int64_t value = 0;
  if (parse_integer(begin, length, &overflow, &value)) {
    if (overflow)
      return hl_fail("line %d: integer out of range: %.*s", line_of(r, begin),
                     static_cast<int>(length > 40 ? 40 : length), begin);
    hl_object *integer = hl_new_integer(value);
    return integer != nullptr ? integer : hl_out_of_memory();
  }
  // Dots that read_datum did not accept as a pair's dot end up here, as in (. a) or (a . b . c).
  if (length == 1 && begin[0] == '.')
    return hl_fail("line %d: unexpected dot", line_of(r, begin));
  hl_object *symbol = hl_intern(begin, length);
  return symbol != nullptr ? symbol : hl_out_of_memory();
}

// An open list, or a quote mark waiting for the datum it applies to.
struct frame {
  const hl_object *prefix; // the quote symbol, or null for a list
  const char *open;        // where the list or mark began, for messages
  hl_object *head;
  // Last cell of the list, so that a datum is appended without walking from head.
  hl_object *tail;
  int dot; // lists: 0 before a dot, 1 just after it, 2 once the tail is read
};

// The open frames, innermost last; at most HL_MAX_DEPTH of them.
struct frame_stack {
  frame *frames;
  size_t count;
  size_t capacity;
};

// May move the array, so a reference from innermost must not be used after it. On failure the old
// array is still in place and hl_read frees it.
bool push(frame_stack *stack, const frame &f) {
  if (stack->count == stack->capacity) {
    size_t capacity = stack->capacity > 0 ? stack->capacity * 2 : 16;
    frame *grown = static_cast<frame *>(realloc(stack->frames, capacity * sizeof(frame)));
    if (grown == nullptr)
      return false;
    stack->frames = grown;
    stack->capacity = capacity;
  }
  stack->frames[stack->count++] = f;
  return true;
}

// The innermost open frame; there must be one.
frame &innermost(frame_stack *stack) {
  return stack->frames[stack->count - 1];
}

// The symbol that the quote mark C stands for, or null for a list.
const hl_object *mark_symbol(hl_reader *r, char c, bool *failed) {
  // For ,@ the position moves onto the @, so the caller's single step passes both characters.
  // failed is written only for a mark, so the caller sets it to false beforehand.
  hl_object *symbol = nullptr;
  if (c == '\'')
    symbol = hl_intern("quote", 5);
  else if (c == '`')
    symbol = hl_intern("quasiquote", 10);
  else if (c == ',' && r->pos + 1 < r->end && r->pos[1] == '@')
    symbol = hl_intern("unquote-splicing", 16), r->pos++;
  else if (c == ',')
    symbol = hl_intern("unquote", 7);
  else
    return nullptr;
  *failed = symbol == nullptr;
  return symbol;
}

hl_read_status read_datum(hl_reader *r, frame_stack *stack, const hl_object **out) {
  for (;;) {
    skip_atmosphere(r);
    const hl_object *datum = nullptr;
    if (r->pos >= r->end) {
      // The end of the text is a normal end only between data; with a frame open it is an error.
      if (stack->count == 0)
        return HL_READ_END;
      const frame &top = innermost(stack);
      if (top.prefix != nullptr)
        hl_fail("line %d: no datum after %s", line_of(r, top.open), top.prefix->text.bytes);
      else
        hl_fail("line %d: unterminated list", line_of(r, top.open));
      return HL_READ_FAILED;
    }
    char c = *r->pos;
    if (c == '(' || c == '\'' || c == '`' || c == ',') {
      if (stack->count >= HL_MAX_DEPTH) {
        hl_fail("line %d: nesting deeper than %d levels", line_of(r, r->pos), HL_MAX_DEPTH);
        return HL_READ_FAILED;
      }
      // Records the position before mark_symbol can move it.
      frame f = {nullptr, r->pos, nullptr, nullptr, 0};
      bool failed = false;
      f.prefix = mark_symbol(r, c, &failed);
      r->pos++;
      if (failed || !push(stack, f)) {
        hl_out_of_memory();
        return HL_READ_FAILED;
      }
      continue;
    }
    if (c == ')') {
      // A quote mark still waiting for its datum cannot be closed, so (') fails here.
      if (stack->count == 0 || innermost(stack).prefix != nullptr) {
        hl_fail("line %d: unexpected )", line_of(r, r->pos));
        return HL_READ_FAILED;
      }
      frame &top = innermost(stack);
      if (top.dot == 1) {
        hl_fail("line %d: no datum after dot", line_of(r, r->pos));
        return HL_READ_FAILED;
      }
      r->pos++;
      datum = top.head != nullptr ? top.head : &hl_nil;
      stack->count--;
    } else if (c == '.' && (r->pos + 1 == r->end || is_delimiter(r->pos[1])) && stack->count > 0 &&
               innermost(stack).prefix == nullptr && innermost(stack).head != nullptr &&
               innermost(stack).dot == 0) {
      innermost(stack).dot = 1;
      r->pos++;
      continue;
    } else if (c == '"') {
      datum = read_string(r);
    } else {
      datum = read_atom(r);
    }
    // The message is already recorded by read_string or read_atom.
    if (datum->type == HL_ERROR)
      return HL_READ_FAILED;

    // Hand the datum to the frames that were waiting for it.
    for (;;) {
      if (stack->count == 0) {
        *out = datum;
        return HL_READ_DATUM;
      }
      frame &top = innermost(stack);
      // A mark is complete with one datum. The form built becomes the datum for the next frame
      // out, so ''x gives (quote (quote x)) in two rounds.
      if (top.prefix != nullptr) {
        const hl_object *rest = hl_new_pair(datum, &hl_nil);
        datum = rest != nullptr ? hl_new_pair(top.prefix, rest) : nullptr;
        if (datum == nullptr) {
          hl_out_of_memory();
          return HL_READ_FAILED;
        }
        stack->count--;
        continue;
      }
      if (top.dot == 0) {
        // Each new cell ends in the empty list, so the chain is a proper list after every step.
        hl_object *cell = hl_new_pair(datum, &hl_nil);
        if (cell == nullptr) {
          hl_out_of_memory();
          return HL_READ_FAILED;
        }
        if (top.head == nullptr)
          top.head = cell;
        else
          top.tail->pair.cdr = cell;
        top.tail = cell;
      } else if (top.dot == 1) {
        // Replaces the empty list at the end of the chain: (a . b) becomes one pair of a and b.
        top.tail->pair.cdr = datum;
        top.dot = 2;
      } else {
        hl_fail("line %d: more than one datum after dot", line_of(r, top.open));
        return HL_READ_FAILED;
      }
      // The list stays open, so the outer loop reads its next datum.
      break;
    }
  }
}

} // namespace

hl_read_status hl_read(hl_reader *r, const hl_object **out) {
  frame_stack stack = {nullptr, 0, 0};
  hl_read_status status = read_datum(r, &stack, out);
  // Only the frames are freed, whatever the outcome; the cells and atoms are not owned by them.
  free(stack.frames);
  return status;
}
