// Evaluation of one top-level form.
#pragma once

#include "value.h"

// Returns the form's value, or the error value with its message recorded.
const hl_object *hl_eval_toplevel(const hl_object *form);
