// The open lists of a walk over a value: writing it, copying it, counting
// its symbols' holders, looking for an unquote in it.
#pragma once

#include "value.h"

#include <cstddef>

// A walk goes along each cdr chain in a loop; where it enters a car that is
// a list, it keeps here what to go on with once that car is done. A car
// lies inside no more lists than the reader had open to read it, at most
// HL_MAX_DEPTH, so this stack never fills, and the machine stack stays as
// shallow for the deepest value as for a flat one. The walks never run
// inside one another, so one stack serves them all.
struct hl_walk_frame {
  const hl_object *rest;  // the chain after the car entered
  const hl_object **slot; // copies: where the copy of rest goes
  int level;              // quasiquote level of rest
};

constexpr size_t HL_WALK_DEPTH = HL_MAX_DEPTH + 1;
extern hl_walk_frame hl_walk_stack[HL_WALK_DEPTH];
