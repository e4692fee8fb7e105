// Defines Scheme variables for the state of every option of a host's table.
#include "argbridge.h"

#include "eval_binding.h"
#include "halvo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One form at a time is built here; a form too long for it gets a heap
// buffer of its exact size, so no variable is ever cut short or left out.
constexpr size_t form_buffer_size = 4096;

// The forms, each a definition of one variable, but for the presence pair.
enum form_kind { PRESENCE_PAIR, COUNT_FORM, NUMBER_FORM, TRUTH_FORM, TEXT_FORM, LIST_FORM };

// What one form says; the fields its kind uses are filled in.
struct form {
  form_kind kind;
  const char *name;
  bool enabled = false;                   // presence pair
  bool set = false;                       // presence pair
  bool truth = false;                     // truth form
  long number = 0;                        // count and number forms
  const char *text = nullptr;             // text form
  const stacked_arg_list *list = nullptr; // list form
};

// Appends to a form when out is not null; always counts the bytes, so the
// same code measures a form and then writes it. A form whose length (and
// NUL) a size_t cannot count is marked too long instead of wrapping around.
struct form_writer {
  char *out;
  size_t length;
  bool too_long;
};

void append(form_writer *w, const char *bytes, size_t n) {
  if (w->too_long || n >= SIZE_MAX - w->length) {
    w->too_long = true;
    return;
  }
  if (w->out != nullptr)
    memcpy(w->out + w->length, bytes, n);
  w->length += n;
}

void append_text(form_writer *w, const char *text) {
  append(w, text, strlen(text));
}

void append_boolean(form_writer *w, bool value) {
  append(w, value ? "#t" : "#f", 2);
}

void append_decimal(form_writer *w, long value) {
  char digits[24];
  int n = snprintf(digits, sizeof digits, "%ld", value);
  append(w, digits, static_cast<size_t>(n));
}

// A Scheme string literal: a backslash before each double quote and each
// backslash, every other byte as it is.
void append_literal(form_writer *w, const char *text) {
  append(w, "\"", 1);
  for (const char *run = text;;) {
    size_t plain = strcspn(run, "\"\\");
    append(w, run, plain);
    run += plain;
    if (*run == '\0')
      break;
    char escaped[2] = {'\\', *run++};
    append(w, escaped, 2);
  }
  append(w, "\"", 1);
}

// "(define PREFIXNAME ": every variable is the prefix and the name as it stands.
void append_define(form_writer *w, const char *prefix, const char *name) {
  append_text(w, "(define ");
  append_text(w, prefix);
  append_text(w, name);
  append(w, " ", 1);
}

void write_form(form_writer *w, const form *f) {
  switch (f->kind) {
  case PRESENCE_PAIR: // both in one call, with no newline at the end
    append_define(w, "opt-enabled-", f->name);
    append_boolean(w, f->enabled);
    append(w, ") ", 2);
    append_define(w, "have-opt-", f->name);
    append_boolean(w, f->set);
    append(w, ")", 1);
    return;
  case COUNT_FORM:
    append_define(w, "opt-ct-", f->name);
    append_decimal(w, f->number);
    break;
  case NUMBER_FORM:
    append_define(w, "opt-arg-", f->name);
    append_decimal(w, f->number);
    break;
  case TRUTH_FORM:
    append_define(w, "opt-arg-", f->name);
    append_boolean(w, f->truth);
    break;
  case TEXT_FORM:
    append_define(w, "opt-arg-", f->name);
    append_literal(w, f->text);
    break;
  case LIST_FORM: // "`( "A" "B" )": the whole list in one form
    append_define(w, "opt-args-", f->name);
    append(w, "`(", 2);
    for (int32_t i = 0; i < f->list->entry_count; i++) {
      append(w, " ", 1);
      append_literal(w, f->list->entries[i]);
    }
    append(w, " )", 2);
    break;
  }
  append(w, ")\n", 2);
}

// Builds the form, in the fixed buffer when it fits, and hands it to the
// interpreter.
void evaluate(const form &f) {
  form_writer measure = {nullptr, 0, false};
  write_form(&measure, &f);
  if (measure.too_long)
    return; // no memory could hold it: left out rather than cut short
  char buffer[form_buffer_size];
  char *out = buffer;
  if (measure.length >= sizeof buffer) {
    out = static_cast<char *>(malloc(measure.length + 1));
    if (out == nullptr)
      return; // nothing can be reported to the host; the form is left out
  }
  form_writer w = {out, 0, false};
  write_form(&w, &f);
  out[w.length] = '\0';
  argbridge_eval(out);
  if (out != buffer)
    free(out);
}

// The argument form by type, read from arg_value as what that type stores
// there. Only type 1 holds a text; 3 holds a truth value and 4 and 5 a
// number, so neither is ever taken for a pointer.
void export_argument(const option_desc *d, unsigned type) {
  switch (type) {
  case ARGBRIDGE_ARG_TEXT:
    if (d->arg_value.text != nullptr)
      evaluate({.kind = TEXT_FORM, .name = d->name, .text = d->arg_value.text});
    break;
  case ARGBRIDGE_ARG_TRUTH:
    evaluate({.kind = TRUTH_FORM, .name = d->name, .truth = d->arg_value.number != 0});
    break;
  case ARGBRIDGE_ARG_NONZERO:
    if (d->arg_value.number != 0)
      evaluate({.kind = NUMBER_FORM, .name = d->name, .number = d->arg_value.number});
    break;
  case ARGBRIDGE_ARG_NUMBER:
    evaluate({.kind = NUMBER_FORM, .name = d->name, .number = d->arg_value.number});
    break;
  default:
    break; // types 0, 2 and 6 to 15 carry no argument the export knows
  }
}

void export_option(const option_desc *d) {
  uint32_t flags = d->state_flags;
  if (flags & ARGBRIDGE_SKIP_MASK)
    return;
  bool set = (flags & ARGBRIDGE_PRESENCE_MASK) != 0;
  evaluate({.kind = PRESENCE_PAIR,
            .name = d->name,
            .enabled = (flags & ARGBRIDGE_DISABLED_BIT) == 0,
            .set = set});
  unsigned type = (flags & ARGBRIDGE_ARG_TYPE_MASK) >> ARGBRIDGE_ARG_TYPE_SHIFT;
  if (set) {
    if (d->max_count > 1)
      evaluate({.kind = COUNT_FORM, .name = d->name, .number = d->occurrence_count});
    if (d->stacked_args != nullptr && (flags & ARGBRIDGE_STACKED_BIT)) {
      evaluate({.kind = LIST_FORM, .name = d->name, .list = d->stacked_args});
      return;
    }
  }
  // Set or not, what arg_value holds is exported the same way.
  export_argument(d, type);
}

} // namespace

extern "C" void export_options_to_halvo(const option_set *options) {
  int32_t count = options->descriptor_count;
  if (count <= 0)
    return;
  const option_desc *d = options->descriptors;
  for (int32_t i = 0; i < count; i++)
    export_option(&d[i]);
}
