// How the library reaches the interpreter's hl_eval_str, which it never
// defines itself: the host brings the interpreter. One file per system.
#pragma once

#include "halvo.h"

// Evaluates text with the host's interpreter, as hl_eval_str does.
hl_value argbridge_eval(const char *text);
