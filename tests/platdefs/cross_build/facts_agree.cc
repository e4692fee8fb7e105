// Compiled into the cross-built platdefs: what the toolchain's C compiler
// answered the configure-time probes must be what its C++ compiler, which
// builds this file for the same machine, knows of the types. A second way
// to the same facts, independent of the probes.
#include "platdefs_config.h"

#include <cstddef>
#include <cstdint>

static_assert(PLATDEFS_SIZEOF_CHAR == sizeof(char));
static_assert(PLATDEFS_SIZEOF_SHORT == sizeof(short));
static_assert(PLATDEFS_SIZEOF_UNSIGNED_SHORT == sizeof(unsigned short));
static_assert(PLATDEFS_SIZEOF_INT == sizeof(int));
static_assert(PLATDEFS_SIZEOF_UNSIGNED_INT == sizeof(unsigned int));
static_assert(PLATDEFS_SIZEOF_LONG == sizeof(long));
static_assert(PLATDEFS_SIZEOF_UNSIGNED_LONG == sizeof(unsigned long));
static_assert(PLATDEFS_SIZEOF_SIZE_T == sizeof(size_t));
static_assert(PLATDEFS_SIZEOF_LONG_LONG == sizeof(long long));
static_assert(PLATDEFS_SIZEOF_UNSIGNED_LONG_LONG == sizeof(unsigned long long));
static_assert(PLATDEFS_SIZEOF_INTMAX == sizeof(intmax_t));
static_assert(PLATDEFS_SIZEOF_PTRDIFF == sizeof(ptrdiff_t));
static_assert(PLATDEFS_SIZEOF_INTPTR == sizeof(intptr_t));
static_assert(PLATDEFS_SIZEOF_UINTPTR == sizeof(uintptr_t));
#if defined(__hppa__) || defined(__hppa)
static_assert(PLATDEFS_STACK_GROWS_UP == 1);
#else
static_assert(PLATDEFS_STACK_GROWS_UP == 0);
#endif
