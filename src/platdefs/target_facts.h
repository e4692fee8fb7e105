// Sizes and names of the target's integer types and the direction of its
// stack. For the build host the compiler answers; it compiles for the same
// machine as the C compiler that will read the header (the flags, -m32
// included, are shared), so its sizes are the C compiler's; only whether
// long long exists (strict C89 has none) the configure step asked the C
// compiler. For another target the configure step found them with that
// target's C compiler.
#pragma once

#include "platdefs_config.h"

#include <climits>
#include <cstddef>
#include <cstdint>

struct target_facts {
  int sizeof_char, sizeof_unsigned_char, sizeof_short, sizeof_unsigned_short;
  int sizeof_long, sizeof_unsigned_long, sizeof_int, sizeof_unsigned_int, sizeof_size_t;
  int sizeof_long_long, sizeof_unsigned_long_long;
  const char *int8, *uint8, *int16, *uint16, *int32, *uint32, *intmax, *uintmax;
  int sizeof_intmax;
  int have_int64, have_uint64;
  const char *int64, *uint64, *ptrdiff;
  int sizeof_ptrdiff, sizeof_intptr, sizeof_uintptr;
  int stack_grows_up;
};

#if PLATDEFS_WIN32

constexpr target_facts target = {
    .sizeof_char = 1,
    .sizeof_unsigned_char = 1,
    .sizeof_short = 2,
    .sizeof_unsigned_short = 2,
    .sizeof_long = 4,
    .sizeof_unsigned_long = 4,
    .sizeof_int = 4,
    .sizeof_unsigned_int = 4,
    .sizeof_size_t = 4,
    .sizeof_long_long = 8,
    .sizeof_unsigned_long_long = 8,
    .int8 = "int8_t",
    .uint8 = "uint8_t",
    .int16 = "int16_t",
    .uint16 = "uint16_t",
    .int32 = "int32_t",
    .uint32 = "uint32_t",
    .intmax = "intmax_t",
    .uintmax = "uintmax_t",
    .sizeof_intmax = 8,
    .have_int64 = 1,
    .have_uint64 = 1,
    .int64 = "int64_t",
    .uint64 = "uint64_t",
    .ptrdiff = "ptrdiff_t",
    .sizeof_ptrdiff = 4,
    .sizeof_intptr = 4,
    .sizeof_uintptr = 4,
    .stack_grows_up = 0,
};

#elif PLATDEFS_TARGET_FACTS

// Another target, as its C compiler answered at configure time.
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
    .int8 = "int8_t",
    .uint8 = "uint8_t",
    .int16 = "int16_t",
    .uint16 = "uint16_t",
    .int32 = "int32_t",
    .uint32 = "uint32_t",
    .intmax = "intmax_t",
    .uintmax = "uintmax_t",
    .sizeof_intmax = PLATDEFS_SIZEOF_INTMAX,
    .have_int64 = PLATDEFS_HAVE_INT64,
    .have_uint64 = PLATDEFS_HAVE_UINT64,
    .int64 = PLATDEFS_HAVE_INT64 ? "int64_t" : "intmax_t",
    .uint64 = PLATDEFS_HAVE_UINT64 ? "uint64_t" : "uintmax_t",
    .ptrdiff = "ptrdiff_t",
    .sizeof_ptrdiff = PLATDEFS_SIZEOF_PTRDIFF,
    .sizeof_intptr = PLATDEFS_SIZEOF_INTPTR,
    .sizeof_uintptr = PLATDEFS_SIZEOF_UINTPTR,
    .stack_grows_up = PLATDEFS_STACK_GROWS_UP,
};

#else

// The header promises the 8-, 16- and 32-bit types; a target without them
// cannot get a correct header, so the build stops.
#if !defined(INT8_MAX) || !defined(UINT8_MAX) || !defined(INT16_MAX) || !defined(UINT16_MAX) ||    \
    !defined(INT32_MAX) || !defined(UINT32_MAX)
#error "the target lacks an exact-width integer type of 8, 16 or 32 bits"
#endif

constexpr target_facts target = {
    .sizeof_char = sizeof(char),
    .sizeof_unsigned_char = sizeof(unsigned char),
    .sizeof_short = sizeof(short),
    .sizeof_unsigned_short = sizeof(unsigned short),
    .sizeof_long = sizeof(long),
    .sizeof_unsigned_long = sizeof(unsigned long),
    .sizeof_int = sizeof(int),
    .sizeof_unsigned_int = sizeof(unsigned int),
    .sizeof_size_t = sizeof(size_t),
    // The header says 0 for a type the C compiler lacks.
    .sizeof_long_long = PLATDEFS_HAVE_LONG_LONG ? int(sizeof(long long)) : 0,
    .sizeof_unsigned_long_long = PLATDEFS_HAVE_LONG_LONG ? int(sizeof(unsigned long long)) : 0,
    .int8 = "int8_t",
    .uint8 = "uint8_t",
    .int16 = "int16_t",
    .uint16 = "uint16_t",
    .int32 = "int32_t",
    .uint32 = "uint32_t",
    .intmax = "intmax_t",
    .uintmax = "uintmax_t",
    .sizeof_intmax = sizeof(intmax_t),
// The header names the 64-bit types in any case; where they are missing it
// says so, and the names stand for the widest types instead.
#ifdef INT64_MAX
    .have_int64 = 1,
#else
    .have_int64 = 0,
#endif
#ifdef UINT64_MAX
    .have_uint64 = 1,
#else
    .have_uint64 = 0,
#endif
#ifdef INT64_MAX
    .int64 = "int64_t",
#else
    .int64 = "intmax_t",
#endif
#ifdef UINT64_MAX
    .uint64 = "uint64_t",
#else
    .uint64 = "uintmax_t",
#endif
    .ptrdiff = "ptrdiff_t",
    .sizeof_ptrdiff = sizeof(ptrdiff_t),
#ifdef INTPTR_MAX
    .sizeof_intptr = sizeof(intptr_t),
#else
    .sizeof_intptr = 0,
#endif
#ifdef UINTPTR_MAX
    .sizeof_uintptr = sizeof(uintptr_t),
#else
    .sizeof_uintptr = 0,
#endif
// Machine stacks grow downwards on the common architectures
// (x86, x86-64, ARM, RISC-V, POWER, s390, MIPS, SPARC); PA-RISC is the
// one in use whose stack grows upwards.
#if defined(__hppa__) || defined(__hppa)
    .stack_grows_up = 1,
#else
    .stack_grows_up = 0,
#endif
};

#endif
