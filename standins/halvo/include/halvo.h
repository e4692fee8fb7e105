/* halvo: a small Scheme layer for hosts that hand it source text.
 *
 * Every top-level form of a text is read and evaluated in order in one
 * top-level environment that lasts for the process, so variables defined by
 * one text are visible to every later text. It knows integers (64-bit),
 * #t and #f, strings, symbols, lists and dotted pairs, quote ('), quasiquote
 * (`) without unquoting, define and variable reference.
 *
 * Values returned by hl_eval_str and hl_eval_mem stay valid until the next
 * call of either; the value of a variable (hl_lookup) stays valid until the
 * variable is defined again. Memory a finished text no longer needs is given
 * back when the next text starts; what stays is the variables and their
 * values. The layer prints nothing and never ends its host: every failure,
 * running out of memory included, is an HL_ERROR value and a message that
 * hl_last_error returns, for the host to report as it sees fit. Not
 * thread-safe: one thread drives the interpreter. */
#ifndef HALVO_H
#define HALVO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* On Windows, the module that defines these functions (the interpreter's
 * DLL, or a program that builds the interpreter in) exports them when it is
 * compiled with HALVO_EXPORTING defined: argbridge looks hl_eval_str up
 * among the exports of the loaded modules. */
#if defined(_WIN32) && defined(HALVO_EXPORTING)
#define HALVO_API __declspec(dllexport)
#elif defined(__GNUC__)
#define HALVO_API __attribute__((visibility("default")))
#else
#define HALVO_API
#endif

typedef const struct hl_object *hl_value;

typedef enum hl_type {
  HL_ERROR,       /* evaluation failed; hl_last_error says why */
  HL_UNSPECIFIED, /* the value of a define, or of a text with no form */
  HL_NIL,         /* the empty list */
  HL_BOOLEAN,
  HL_INTEGER,
  HL_STRING,
  HL_SYMBOL,
  HL_PAIR
} hl_type;

/* Reads and evaluates every form of the NUL-terminated text, in order, and
 * returns the value of the last one. On the first error nothing after it is
 * evaluated and an HL_ERROR value is returned; the forms before it keep
 * their effect. */
HALVO_API hl_value hl_eval_str(const char *text);
/* The same for a text of LENGTH bytes, which may hold NUL bytes. */
HALVO_API hl_value hl_eval_mem(const char *text, size_t length);

/* The message of the last error of the last text, or "" when none occurred;
 * "out of memory" when an allocation failed. */
HALVO_API const char *hl_last_error(void);

/* Forgets every variable and gives back all the memory the layer holds, as
 * when the process started; every value obtained before becomes invalid.
 * The layer can be used again afterwards. */
HALVO_API void hl_reset(void);

/* The value bound to the variable NAME, or null when it is unbound. Takes
 * no memory. */
HALVO_API hl_value hl_lookup(const char *name);

/* The accessors take any value, null included, and take no memory. */
HALVO_API hl_type hl_type_of(hl_value value); /* HL_ERROR for null */
HALVO_API int hl_is_error(hl_value value);    /* 1 for HL_ERROR or null, else 0 */
HALVO_API int64_t hl_integer(hl_value value); /* 0 unless HL_INTEGER */
HALVO_API int hl_boolean(hl_value value);     /* 1 for #t, else 0 */
/* Bytes of a string, or the name of a symbol; null for other values. */
HALVO_API const char *hl_text(hl_value value, size_t *length);
HALVO_API hl_value hl_car(hl_value pair); /* null unless HL_PAIR */
HALVO_API hl_value hl_cdr(hl_value pair);

/* Writes VALUE as Scheme's write shows it into BUF (at most SIZE bytes,
 * NUL-terminated when SIZE > 0) and returns the length of the whole
 * representation, as snprintf does. */
HALVO_API size_t hl_write(hl_value value, char *buf, size_t size);
/* The written representation in a new heap string, freed with free(); null
 * when there is no memory for it. */
HALVO_API char *hl_write_to_string(hl_value value);

/* Deepest nesting of lists and quote marks the reader accepts. */
#define HL_MAX_DEPTH 10000

#ifdef __cplusplus
}
#endif

#endif
