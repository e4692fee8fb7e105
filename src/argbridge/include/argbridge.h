/* argbridge: defines Scheme variables for every option of a host's parsed
 * option table, through the interpreter's string evaluator hl_eval_str.
 *
 * The records below belong to the host; the library only reads them. In a
 * 32-bit build they have the fixed layout that existing hosts fill (checked
 * at compile time at the end of this file); elsewhere the same declarations
 * give the natural layout of the platform. Bytes the library never reads are
 * named host_reserved_*: a host may keep anything there.
 *
 * The fixed layout is that of i386 hosts, and it is the same on every 32-bit
 * ABI the kit builds for, 32-bit ARM (EABI, hard float) included: no member
 * is wider than 4 bytes there (long and pointers are 4 bytes, the 64-bit
 * integers that the ARM EABI aligns to 8 bytes, unlike i386, appear in no
 * record), so no member and no record is aligned to more than 4 bytes. The
 * assertions below hold that, on big-endian 32-bit machines too; the
 * members' values are in the machine's own byte order.
 *
 * On Windows (LLP64 in 64-bit builds: long is 4 bytes there, so number is
 * narrower than text), libargbridge-0.dll is not linked with the interpreter's
 * import library. When it is loaded it looks hl_eval_str up as the ELF
 * loader would: among the exports of the program first, then of every other
 * module already loaded, in load order. So libhalvo-0.dll linked by the host (or
 * loaded before libargbridge-0.dll) serves, and so does a program that builds the
 * interpreter in and exports hl_eval_str (compiled with HALVO_EXPORTING, or
 * with __declspec(dllexport)). With no module exporting it, the DLL fails to
 * load (ERROR_DLL_INIT_FAILED), so the host does not start. A host linked
 * with the static archive libargbridge.a instead has hl_eval_str bound by
 * its own link, as on ELF. */
#ifndef ARGBRIDGE_H
#define ARGBRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ARGBRIDGE_API __attribute__((visibility("default")))
#else
#define ARGBRIDGE_API
#endif

/* Masks of option_desc.state_flags that the export tests. */
#define ARGBRIDGE_PRESENCE_MASK 0x7u    /* any bit: the option has been set */
#define ARGBRIDGE_DISABLED_BIT 0x20u    /* the option counts as not enabled */
#define ARGBRIDGE_STACKED_BIT 0x400u    /* argument texts are in stacked_args */
#define ARGBRIDGE_ARG_TYPE_MASK 0xF000u /* argument type, 0 to 15 */
#define ARGBRIDGE_ARG_TYPE_SHIFT 12
#define ARGBRIDGE_SKIP_MASK 0x280000u /* bits 19 and 21: not exported at all */

/* Argument types (state_flags bits 12 to 15) that the export handles. */
#define ARGBRIDGE_ARG_TEXT 1u    /* arg_value.text */
#define ARGBRIDGE_ARG_TRUTH 3u   /* arg_value.number: zero false, non-zero true */
#define ARGBRIDGE_ARG_NONZERO 4u /* arg_value.number, exported only when non-zero, set or not */
#define ARGBRIDGE_ARG_NUMBER 5u  /* arg_value.number */

/* The entries follow the count inside the record: a flexible array member,
 * which C89 and C++ do not have. GCC and Clang give it to them as an
 * extension with the same layout; the mark (GCC) and the pragmas (Clang)
 * keep a host's -Wpedantic quiet about it. */
#if defined(__GNUC__) &&                                                                           \
    (defined(__cplusplus) || !defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#define ARGBRIDGE_FLEXIBLE_MEMBER __extension__
#else
#define ARGBRIDGE_FLEXIBLE_MEMBER
#endif
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wc99-extensions"
#pragma clang diagnostic ignored "-Wflexible-array-extensions"
#endif

/* Every argument text of a stacked option, in the order they are exported. */
typedef struct stacked_arg_list {
  int32_t entry_count; /* 0 or less: no entries */
  unsigned char host_reserved_0[4];
  ARGBRIDGE_FLEXIBLE_MEMBER const char *entries[]; /* entry_count NUL-terminated texts */
} stacked_arg_list;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#undef ARGBRIDGE_FLEXIBLE_MEMBER

/* What arg_value holds depends on the option's argument type. */
typedef union option_arg_value {
  const char *text; /* type 1 */
  long number;      /* types 3, 4 and 5 */
} option_arg_value;

typedef struct option_desc {
  unsigned char host_reserved_0[12];
  uint16_t max_count;        /* above 1: the option may be given more than once */
  uint16_t occurrence_count; /* how many times it occurred */
  uint32_t state_flags;      /* ARGBRIDGE_* masks above */
  unsigned char host_reserved_1[4];
  option_arg_value arg_value;
  const stacked_arg_list *stacked_args; /* or null */
  unsigned char host_reserved_2[20];
  const char *name; /* written into every variable name unchanged */
  unsigned char host_reserved_3[8];
} option_desc;

typedef struct option_set {
  unsigned char host_reserved_0[68];
  const option_desc *descriptors; /* descriptor_count elements */
  unsigned char host_reserved_1[32];
  int32_t descriptor_count; /* 0 or less: none */
} option_set;

/* Has the interpreter evaluate, for every descriptor not skipped, the
 * definitions of opt-enabled-NAME, have-opt-NAME and, as the option's state
 * calls for, opt-ct-NAME, opt-arg-NAME or opt-args-NAME. Call it while the
 * interpreter is running; it keeps nothing between calls. */
ARGBRIDGE_API void export_options_to_halvo(const option_set *options);

/* What the host brings. The library calls one function that it does not
 * define, the string evaluator of the interpreter the host embeds; it is
 * bound when the library is loaded, so the host (or a library it links)
 * must define it, with C linkage:
 *
 *   const struct hl_object *hl_eval_str(const char *text);
 *
 * TEXT is NUL-terminated Scheme source of one or more top-level define
 * forms. hl_eval_str reads and evaluates every form of it, in order, in the
 * interpreter's top-level environment, so that the variables defined stay
 * visible to Scheme code run later. It is called only during a call of
 * export_options_to_halvo, on the caller's thread, and TEXT lasts only for
 * the call. The value it returns is not read (null will do). This header
 * does not declare it, so that it sits beside the interpreter's own. */

#ifdef __cplusplus
}
#endif

/* The 32-bit layout is an interface of its own: hosts built elsewhere fill it. */
#if UINTPTR_MAX == 0xffffffffu
#ifdef __cplusplus
#define ARGBRIDGE_STATIC_ASSERT static_assert
#define ARGBRIDGE_ALIGNOF alignof
#elif defined(__GNUC__)
/* C11's; GCC and Clang have them in C89 and C99 as extensions. */
#define ARGBRIDGE_STATIC_ASSERT __extension__ _Static_assert
#define ARGBRIDGE_ALIGNOF __extension__ _Alignof
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
/* Another C11 compiler (MSVC's, or Clang for an MSVC target, which has no
 * __GNUC__): the keywords as they are. */
#define ARGBRIDGE_STATIC_ASSERT _Static_assert
#define ARGBRIDGE_ALIGNOF _Alignof
#endif
#ifdef ARGBRIDGE_STATIC_ASSERT
ARGBRIDGE_STATIC_ASSERT(sizeof(long) == 4, "long is 32 bits wide");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_set, descriptors) == 68, "descriptors");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_set, descriptor_count) == 104, "descriptor_count");
ARGBRIDGE_STATIC_ASSERT(sizeof(option_desc) == 64, "descriptor size");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, max_count) == 12, "max_count");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, occurrence_count) == 14, "occurrence_count");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, state_flags) == 16, "state_flags");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, arg_value) == 24, "arg_value");
ARGBRIDGE_STATIC_ASSERT(sizeof(option_arg_value) == 4, "arg_value width");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, stacked_args) == 28, "stacked_args");
ARGBRIDGE_STATIC_ASSERT(offsetof(option_desc, name) == 52, "name");
ARGBRIDGE_STATIC_ASSERT(offsetof(stacked_arg_list, entry_count) == 0, "entry_count");
ARGBRIDGE_STATIC_ASSERT(offsetof(stacked_arg_list, entries) == 8, "entries");
ARGBRIDGE_STATIC_ASSERT(sizeof(option_set) == 108, "option_set size");
ARGBRIDGE_STATIC_ASSERT(ARGBRIDGE_ALIGNOF(option_desc) == 4 && ARGBRIDGE_ALIGNOF(option_set) == 4 &&
                            ARGBRIDGE_ALIGNOF(stacked_arg_list) == 4,
                        "records aligned to 4 bytes, as on i386");
#undef ARGBRIDGE_STATIC_ASSERT
#undef ARGBRIDGE_ALIGNOF
#endif
#endif

#endif
