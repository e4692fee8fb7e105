/* Compiled by the tests against a header written by platdefs: every claim
   the header makes must hold for the C compiler that reads it. The test
   passes EXPECT_DEPRECATED (0 or 1). */
#include "vxrconfig.h"

#include <stddef.h>
#include <stdint.h>

#if VXR_ENABLE_DEPRECATED != EXPECT_DEPRECATED
#error "VXR_ENABLE_DEPRECATED is not the configured value"
#endif

/* A name the header leaves out is an undeclared identifier here, so a missing size fails as surely
   as a wrong one. */
_Static_assert(VXR_SIZEOF_CHAR == sizeof(char), "char");
_Static_assert(VXR_SIZEOF_UNSIGNED_CHAR == sizeof(unsigned char), "unsigned char");
_Static_assert(VXR_SIZEOF_SHORT == sizeof(short), "short");
_Static_assert(VXR_SIZEOF_UNSIGNED_SHORT == sizeof(unsigned short), "unsigned short");
_Static_assert(VXR_SIZEOF_INT == sizeof(int), "int");
_Static_assert(VXR_SIZEOF_UNSIGNED_INT == sizeof(unsigned int), "unsigned int");
_Static_assert(VXR_SIZEOF_LONG == sizeof(long), "long");
_Static_assert(VXR_SIZEOF_UNSIGNED_LONG == sizeof(unsigned long), "unsigned long");
_Static_assert(VXR_SIZEOF_SIZE_T == sizeof(size_t), "size_t");
_Static_assert(VXR_SIZEOF_LONG_LONG == sizeof(long long), "long long");
_Static_assert(VXR_SIZEOF_UNSIGNED_LONG_LONG == sizeof(unsigned long long), "unsigned long long");

/* The sign test converts -1 to the type: for a signed type -1 < 1 gives 1, while for an unsigned
   8-bit type it becomes 255 and 255 < 1 gives 0. The type's name is the message. */
#define EXACT(type, bytes, is_signed)                                                              \
  _Static_assert(sizeof(type) == (bytes) && (((type)-1 < (type)1) == (is_signed)), #type)
/* The sign matters even for one byte: plain char is unsigned on some targets, such as ARM Linux,
   so a typedef to it would fail here. */
EXACT(vxr_t_int8, 1, 1);
EXACT(vxr_t_uint8, 1, 0);
EXACT(vxr_t_int16, 2, 1);
EXACT(vxr_t_uint16, 2, 0);
EXACT(vxr_t_int32, 4, 1);
EXACT(vxr_t_uint32, 4, 0);
/* The width of intmax_t is not fixed by the C standard, so the compiler's own type is the measure
   and not a number. */
EXACT(vxr_t_intmax, sizeof(intmax_t), 1);
EXACT(vxr_t_uintmax, sizeof(uintmax_t), 0);
_Static_assert(VXR_SIZEOF_INTMAX == sizeof(intmax_t), "intmax_t");

#if VXR_HAVE_T_INT64 != 1 || VXR_HAVE_T_UINT64 != 1
#error "this compiler has 64-bit integers"
#endif
/* The switches checked above only say that the types exist; these lines use them, and so also
   require the typedefs with the right width and sign. */
EXACT(vxr_t_int64, 8, 1);
EXACT(vxr_t_uint64, 8, 0);

/* The typedef and the number in the header are separate claims, so each is compared with the
   compiler's ptrdiff_t. */
EXACT(vxr_t_ptrdiff, sizeof(ptrdiff_t), 1);
_Static_assert(VXR_SIZEOF_VXR_T_PTRDIFF == sizeof(ptrdiff_t), "ptrdiff_t");
/* For these two types only the number is checked, against the types from stdint.h. */
_Static_assert(VXR_SIZEOF_INTPTR_T == sizeof(intptr_t), "intptr_t");
_Static_assert(VXR_SIZEOF_UINTPTR_T == sizeof(uintptr_t), "uintptr_t");

#if defined(__hppa__) || defined(__hppa)
#if VXR_STACK_GROWS_UP != 1
#error "the PA-RISC stack grows up"
#endif
#elif VXR_STACK_GROWS_UP != 0
#error "this machine's stack grows down"
#endif

/* The header-presence switches say what this compiler finds. */
#if __has_include(<sys/select.h>) != VXR_HAVE_SYS_SELECT_H
#error "VXR_HAVE_SYS_SELECT_H"
#endif
#if __has_include(<floatingpoint.h>) != VXR_HAVE_FLOATINGPOINT_H
#error "VXR_HAVE_FLOATINGPOINT_H"
#endif
#if __has_include(<ieeefp.h>) != VXR_HAVE_IEEEFP_H
#error "VXR_HAVE_IEEEFP_H"
#endif
#if __has_include(<nan.h>) != VXR_HAVE_NAN_H
#error "VXR_HAVE_NAN_H"
#endif
#if __has_include(<winsock2.h>) != VXR_HAVE_WINSOCK2_H
#error "VXR_HAVE_WINSOCK2_H"
#endif
#if VXR_HAVE_STDC_HEADERS != 1
#error "VXR_HAVE_STDC_HEADERS"
#endif

#if VXR_USE_PTHREAD_THREADS + VXR_USE_NULL_THREADS > 1
#error "two threading models"
#endif

/* The import macros on Win32 platforms, and only there. */
#ifdef _WIN32
#if !defined(__REGEX_IMPORT__) || !defined(__CRYPT_IMPORT__) || !defined(__READLINE_IMPORT__) ||   \
    !defined(QT_IMPORT)
#error "a Win32 platform without the import macros"
#endif
#elif defined(__REGEX_IMPORT__) || defined(__CRYPT_IMPORT__) || defined(__READLINE_IMPORT__) ||    \
    defined(QT_IMPORT)
#error "Win32 import macros on a platform that is not Win32"
#endif

#if EXPECT_DEPRECATED
/* These definitions compile only if the header makes both names types. In the other branch the
   same names are declared as variables, which compiles only if they are not. */
long_long deprecated_signed = -1;
ulong_long deprecated_unsigned = 1;
_Static_assert(sizeof(long_long) == sizeof(long long), "long_long");
#if !defined(USE_THREADS) || !defined(HALVO_ISELECT) || !defined(READER_EXTENSIONS) ||             \
    !defined(DEBUG_EXTENSIONS) || !defined(DYNAMIC_LINKING)
#error "compatibility macros missing"
#endif
#else
/* Both names are free: this is an error if either is a type. */
int long_long, ulong_long;
#if defined(USE_THREADS) || defined(HALVO_ISELECT) || defined(READER_EXTENSIONS) ||                \
    defined(DEBUG_EXTENSIONS) || defined(DYNAMIC_LINKING)
#error "compatibility macros without deprecated features"
#endif
#endif

#if VXR_HAVE_ARRAYS != 1
#error "VXR_HAVE_ARRAYS"
#endif

/* VXR_C_INLINE has to expand to something this compiler accepts after static, with pedantic errors
   on. */
static VXR_C_INLINE int one(void) {
  return 1;
}
/* Defining an object needs the complete type, so a mere forward declaration in the header would
   not be enough. */
vxr_t_timespec probe_time;
/* Calls one(), so that it is not an unused static function, which -Wall with -Werror could turn
   into an error. */
int probe_value(void) {
  return one();
}
