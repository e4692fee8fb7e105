// Defines Scheme variables for the state of every option of a host's table.
#include "argbridge.h"

#include "halvo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One form at a time is built here; a form too long for it gets a heap
// buffer of its exact size, so no variable is ever cut short or left out.
constexpr size_t form_buffer_size = 4096;

// Formats a fixed-shape form and hands it to the interpreter.
__attribute__((format(printf, 1, 2))) void evaluate_formatted(const char *format, ...) {
  char buffer[form_buffer_size];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0)
    return;
  if (static_cast<size_t>(length) < sizeof buffer) {
    hl_eval_str(buffer);
    return;
  }
  char *big = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
  if (big == nullptr)
    return; // nothing can be reported to the host; the form is left out
  va_start(args, format);
  vsnprintf(big, static_cast<size_t>(length) + 1, format, args);
  va_end(args);
  hl_eval_str(big);
  free(big);
}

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

// "(define opt-arg-NAME "TEXT")\n"
void write_text_form(form_writer *w, const char *name, const char *text) {
  append_text(w, "(define opt-arg-");
  append_text(w, name);
  append(w, " ", 1);
  append_literal(w, text);
  append(w, ")\n", 2);
}

// "(define opt-args-NAME `( "A" "B"))\n": the whole list in one form.
void write_list_form(form_writer *w, const char *name, const stacked_arg_list *list) {
  append_text(w, "(define opt-args-");
  append_text(w, name);
  append(w, " `(", 3);
  for (int32_t i = 0; i < list->entry_count; i++) {
    append(w, " ", 1);
    append_literal(w, list->entries[i]);
  }
  append(w, " ))\n", 4);
}

template <typename Write> void evaluate_built(Write write) {
  form_writer measure = {nullptr, 0, false};
  write(&measure);
  if (measure.too_long)
    return; // no memory could hold it: left out rather than cut short
  char buffer[form_buffer_size];
  char *out = buffer;
  if (measure.length >= sizeof buffer) {
    out = static_cast<char *>(malloc(measure.length + 1));
    if (out == nullptr)
      return; // as above: left out rather than cut short
  }
  form_writer w = {out, 0, false};
  write(&w);
  out[w.length] = '\0';
  hl_eval_str(out);
  if (out != buffer)
    free(out);
}

void export_text(const char *name, const char *text) {
  evaluate_built([&](form_writer *w) { write_text_form(w, name, text); });
}

void export_list(const char *name, const stacked_arg_list *list) {
  evaluate_built([&](form_writer *w) { write_list_form(w, name, list); });
}

// The argument form by type, read from arg_value as what that type stores
// there. Only type 1 holds a text; 3 holds a truth value and 4 and 5 a
// number, so neither is ever taken for a pointer.
void export_argument(const option_desc *d, unsigned type) {
  switch (type) {
  case ARGBRIDGE_ARG_TEXT:
    if (d->arg_value.text != nullptr)
      export_text(d->name, d->arg_value.text);
    break;
  case ARGBRIDGE_ARG_TRUTH:
    evaluate_formatted("(define opt-arg-%s #%c)\n", d->name, d->arg_value.number != 0 ? 't' : 'f');
    break;
  case ARGBRIDGE_ARG_NONZERO:
    if (d->arg_value.number != 0)
      evaluate_formatted("(define opt-arg-%s %ld)\n", d->name, d->arg_value.number);
    break;
  case ARGBRIDGE_ARG_NUMBER:
    evaluate_formatted("(define opt-arg-%s %ld)\n", d->name, d->arg_value.number);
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
  evaluate_formatted("(define opt-enabled-%s #%c) (define have-opt-%s #%c)", d->name,
                     (flags & ARGBRIDGE_DISABLED_BIT) ? 'f' : 't', d->name, set ? 't' : 'f');
  unsigned type = (flags & ARGBRIDGE_ARG_TYPE_MASK) >> ARGBRIDGE_ARG_TYPE_SHIFT;
  if (set) {
    if (d->max_count > 1)
      evaluate_formatted("(define opt-ct-%s %d)\n", d->name, static_cast<int>(d->occurrence_count));
    if (d->stacked_args != nullptr && (flags & ARGBRIDGE_STACKED_BIT)) {
      export_list(d->name, d->stacked_args);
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
