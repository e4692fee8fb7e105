// Reads one datum at a time from a text.
#pragma once

#include "value.h"

struct hl_reader {
  const char *start;
  const char *pos;
  const char *end;
};

enum hl_read_status { HL_READ_DATUM, HL_READ_END, HL_READ_FAILED };

// Reads the next datum into *out, in the temporary pool. On failure the
// message is recorded (hl_fail) and the reader's position is unspecified.
hl_read_status hl_read(hl_reader *reader, const hl_object **out);
