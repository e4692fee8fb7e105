// Sizes and names of the target's integer types and the direction of its
// stack, as the target's C compiler answered at configure time (or as the
// fixed Win32 answers have them): platdefs_config.h.
#pragma once

#include "platdefs_config.h"

struct target_facts {
  int sizeof_char, sizeof_unsigned_char, sizeof_short, sizeof_unsigned_short;
  int sizeof_long, sizeof_unsigned_long, sizeof_int, sizeof_unsigned_int, sizeof_size_t;
  int sizeof_long_long, sizeof_unsigned_long_long;
  int sizeof_intmax;
  int have_int64, have_uint64;
  const char *int64, *uint64;
  int sizeof_ptrdiff, sizeof_intptr, sizeof_uintptr;
  int stack_grows_up;
};

// The 8-, 16- and 32-bit types exist (the configure step stops otherwise):
// main.cc names them, intmax_t and ptrdiff_t as fixed text. The header names
// the 64-bit types in any case; where they are missing it says so, and the
// names stand for the widest types instead.
constexpr target_facts target = {
    .sizeof_char = PLATDEFS_SIZEOF_CHAR,
    .sizeof_unsigned_char = PLATDEFS_SIZEOF_UNSIGNED_CHAR,
    .sizeof_short = PLATDEFS_SIZEOF_SHORT,
    .sizeof_unsigned_short = PLATDEFS_SIZEOF_UNSIGNED_SHORT,
    .sizeof_long = PLATDEFS_SIZEOF_LONG,
    .sizeof_unsigned_long = PLATDEFS_SIZEOF_UNSIGNED_LONG,
    .sizeof_int = PLATDEFS_SIZEOF_INT,
    .sizeof_unsigned_int = PLATDEFS_SIZEOF_UNSIGNED_INT,
    .sizeof_size_t = PLATDEFS_SIZEOF_SIZE_T,
    .sizeof_long_long = PLATDEFS_SIZEOF_LONG_LONG,
    .sizeof_unsigned_long_long = PLATDEFS_SIZEOF_UNSIGNED_LONG_LONG,
    .sizeof_intmax = PLATDEFS_SIZEOF_INTMAX,
    .have_int64 = PLATDEFS_HAVE_INT64,
    .have_uint64 = PLATDEFS_HAVE_UINT64,
    .int64 = PLATDEFS_HAVE_INT64 ? "int64_t" : "intmax_t",
    .uint64 = PLATDEFS_HAVE_UINT64 ? "uint64_t" : "uintmax_t",
    .sizeof_ptrdiff = PLATDEFS_SIZEOF_PTRDIFF,
    .sizeof_intptr = PLATDEFS_SIZEOF_INTPTR,
    .sizeof_uintptr = PLATDEFS_SIZEOF_UINTPTR,
    .stack_grows_up = PLATDEFS_STACK_GROWS_UP,
};
