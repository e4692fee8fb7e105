// The host's accessors of a value; each one takes a null value, or a value
// of another type, without harm.
#include "value.h"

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
