#include "eval.h"

#include "reader.h"
#include "walk.h"

#include <cstring>

namespace {

// Short written form of a value for messages.
struct shown {
  char text[96];
};

shown show(const hl_object *value) {
  shown s;
  size_t n = hl_write(value, s.text, sizeof s.text);
  if (n >= sizeof s.text)
    memcpy(s.text + sizeof s.text - 4, "...", 4);
  return s;
}

// Number of elements of a proper list, or -1.
long list_length(const hl_object *list) {
  long n = 0;
  for (; list->type == HL_PAIR; list = list->pair.cdr)
    n++;
  return list->type == HL_NIL ? n : -1;
}

// Quasiquote without unquoting: the template is its own value, so an
// unquote at the outermost level cannot be honoured and is refused.
bool has_unquote(const hl_object *datum, int level) {
  // A dotted unquote or a nested quasiquote changes the level of what
  // follows it on the chain; a list entered starts at the level of its place.
  size_t depth = 0;
  for (;;) {
    while (datum->type == HL_PAIR) {
      const hl_object *head = datum->pair.car;
      datum = datum->pair.cdr;
      if (hl_symbol_is(head, "unquote") || hl_symbol_is(head, "unquote-splicing")) {
        if (level == 1)
          return true;
        level--;
      } else if (hl_symbol_is(head, "quasiquote")) {
        level++;
      } else if (head->type == HL_PAIR) {
        hl_walk_stack[depth].rest = datum;
        hl_walk_stack[depth].level = level;
        depth++;
        datum = head;
      }
    }
    if (depth == 0)
      return false;
    depth--;
    datum = hl_walk_stack[depth].rest;
    level = hl_walk_stack[depth].level;
  }
}

const hl_object *eval(const hl_object *form, bool toplevel);

const hl_object *eval_define(const hl_object *form, bool toplevel) {
  if (!toplevel)
    return hl_fail("define is only allowed at top level: %s", show(form).text);
  if (list_length(form) != 3)
    return hl_fail("bad define, (define NAME EXPRESSION) expected: %s", show(form).text);
  const hl_object *target = form->pair.cdr->pair.car;
  if (target->type == HL_PAIR)
    return hl_fail("procedures are not supported: %s", show(form).text);
  if (target->type != HL_SYMBOL)
    return hl_fail("bad define, a variable name expected: %s", show(form).text);
  const hl_object *value = eval(form->pair.cdr->pair.cdr->pair.car, false);
  if (value->type == HL_ERROR)
    return value;
  // Symbols are interned and permanent, so the binding lives in the symbol.
  if (!hl_bind(const_cast<hl_object *>(target), value))
    return hl_out_of_memory();
  return &hl_unspecified;
}

const hl_object *eval(const hl_object *form, bool toplevel) {
  switch (form->type) {
  case HL_INTEGER:
  case HL_BOOLEAN:
  case HL_STRING:
    return form;
  case HL_SYMBOL:
    if (form->text.value == nullptr)
      return hl_fail("unbound variable: %s", show(form).text);
    return form->text.value;
  case HL_NIL:
    return hl_fail("empty combination: ()");
  case HL_PAIR:
    break;
  default:
    return hl_fail("cannot evaluate %s", show(form).text);
  }
  const hl_object *head = form->pair.car;
  if (head->type != HL_SYMBOL)
    return hl_fail("unknown form: %s", show(form).text);
  if (hl_symbol_is(head, "define"))
    return eval_define(form, toplevel);
  bool quote = hl_symbol_is(head, "quote");
  bool quasiquote = hl_symbol_is(head, "quasiquote");
  if (quote || quasiquote) {
    if (list_length(form) != 2)
      return hl_fail("bad %s, one datum expected: %s", head->text.bytes, show(form).text);
    const hl_object *datum = form->pair.cdr->pair.car;
    // The template itself is scanned: a bare symbol unquote is plain data.
    if (quasiquote && has_unquote(datum, 1))
      return hl_fail("unquote is not supported: %s", show(form).text);
    return datum;
  }
  return hl_fail("unknown form: %s", show(form).text);
}

} // namespace

const hl_object *hl_eval_toplevel(const hl_object *form) {
  return eval(form, true);
}

extern "C" hl_value hl_eval_mem(const char *text, size_t length) {
  hl_start_text();
  hl_clear_error();
  if (text == nullptr)
    return hl_fail("no text to evaluate");
  hl_reader reader = {text, text, text + length};
  const hl_object *value = &hl_unspecified;
  for (;;) {
    const hl_object *form = nullptr;
    hl_read_status status = hl_read(&reader, &form);
    if (status == HL_READ_END)
      return value;
    if (status == HL_READ_FAILED)
      return &hl_error;
    value = hl_eval_toplevel(form);
    if (value->type == HL_ERROR)
      return value;
  }
}

extern "C" hl_value hl_eval_str(const char *text) {
  return hl_eval_mem(text, text != nullptr ? strlen(text) : 0);
}

extern "C" hl_value hl_lookup(const char *name) {
  if (name == nullptr)
    return nullptr;
  const hl_object *variable = hl_find_symbol(name, strlen(name));
  return variable != nullptr ? variable->text.value : nullptr;
}
