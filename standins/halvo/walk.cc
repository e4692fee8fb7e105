/*
 * Sets aside the fixed storage where value walks keep their open lists.
 */
#include "walk.h"

// Static, so entering a nested list needs no allocation that could fail.
hl_walk_frame hl_walk_stack[HL_WALK_DEPTH];
