// Arbitrary text through the interpreter's reader, evaluator and writer.
// A value is written as a datum the reader takes back: quoted and read
// again, it writes the same. The layer is reset after each input, so no
// input sees the variables of another and memory stays that of one input.
#include "halvo.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The written value as a quoted datum, in a new heap block of *LENGTH
// bytes (a symbol may hold NUL bytes, so the length is the written one).
char *quoted_written(hl_value value, size_t *length) {
  size_t n = hl_write(value, nullptr, 0);
  char *text = static_cast<char *>(malloc(n + 2));
  if (text == nullptr)
    abort();
  text[0] = '\'';
  hl_write(value, text + 1, n + 1);
  *length = n + 1;
  return text;
}

// Binds the quoted datum to a variable twice (the second binding releases
// the first copy) and checks the copy against the datum.
void check_bound_copy(const char *quoted, size_t length) {
  static const char head[] = "(define fuzz-copy ";
  size_t form_length = sizeof head - 1 + length + 1;
  char *form = static_cast<char *>(malloc(form_length));
  if (form == nullptr)
    abort();
  memcpy(form, head, sizeof head - 1);
  memcpy(form + sizeof head - 1, quoted, length);
  form[form_length - 1] = ')';
  for (int round = 0; round < 2; round++) {
    if (hl_is_error(hl_eval_mem(form, form_length)))
      abort(); // a value that reads back cannot be bound
    hl_value copy = hl_lookup("fuzz-copy");
    size_t copy_length = 0;
    char *written = quoted_written(copy, &copy_length);
    if (copy_length != length || memcmp(written, quoted, length) != 0)
      abort(); // the bound copy is another value
    free(written);
  }
  free(form);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hl_value value = hl_eval_mem(reinterpret_cast<const char *>(data), size);
  char small[16];
  hl_write(value, small, sizeof small);
  free(hl_write_to_string(value));
  hl_type type = hl_type_of(value);
  if (type != HL_ERROR && type != HL_UNSPECIFIED) {
    size_t length = 0;
    char *first = quoted_written(value, &length);
    hl_value again = hl_eval_mem(first, length);
    if (hl_is_error(again))
      abort(); // the written form does not read back
    size_t again_length = 0;
    char *second = quoted_written(again, &again_length);
    if (again_length != length || memcmp(first, second, length) != 0)
      abort(); // read back, it is another value
    // Bound to a variable, the value is copied out of the text's memory; the
    // copy writes the same, and so does what it replaced once redefined.
    check_bound_copy(first, length);
    free(first);
    free(second);
  }
  hl_reset();
  return 0;
}
