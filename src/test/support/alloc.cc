/*
 * Wraps the C heap calls so that a failed request ends in die_out_of_memory and callers need no
 * null check for a non-empty size. Array sizes are tested for overflow before the heap is asked,
 * since a wrapped product would yield a block too small for its elements. The exception is
 * calloc_nonzero, which hands failure back as null.
 */
#include "alloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"

void die_out_of_memory() {
  report_error(failure_exit_status, 0, "%s", "memory exhausted");
  // Only a failure status of 0 lets report_error return.
  abort();
}

void *malloc_or_die(size_t n) {
  void *p = malloc(n);
  // malloc(0) may return null without having failed, so only a non-empty request counts as out of
  // memory.
  if (p == nullptr && n != 0)
    die_out_of_memory();
  return p;
}

void *malloc_array_or_die(size_t n, size_t s) {
  if (n > SIZE_MAX / s)
    die_out_of_memory();
  void *p = malloc(n * s);
  if (p == nullptr && n != 0)
    die_out_of_memory();
  return p;
}

void *zalloc_or_die(size_t n) {
  void *p = malloc_or_die(n);
  if (n != 0)
    memset(p, 0, n);
  return p;
}

void *calloc_nonzero(size_t n, size_t s) {
  if (n == 0 || s == 0)
    return calloc(1, 1);
  // The product may wrap, and dividing back reveals it: with a 64-bit size_t, n = 2^63 and s = 2
  // give 0, and 0 / 2 is not n.
  size_t bytes = n * s;
  if (bytes / s != n)
    return nullptr;
  return calloc(n, s);
}

void *calloc_or_die(size_t n, size_t s) {
  void *p = calloc_nonzero(n, s);
  if (p == nullptr)
    die_out_of_memory();
  return p;
}

void *realloc_or_die(void *p, size_t n) {
  void *q = realloc(p, n);
  if (q == nullptr && n != 0)
    die_out_of_memory();
  return q;
}

void *realloc_array_or_die(void *p, size_t n, size_t s) {
  if (n > SIZE_MAX / s)
    die_out_of_memory();
  void *q = realloc(p, n * s);
  if (q == nullptr && n != 0)
    die_out_of_memory();
  return q;
}

void *grow_array(void *p, size_t *n, size_t s) {
  size_t count = *n;
  if (p == nullptr) {
    if (count == 0) {
      // Elements of 24 bytes start at 2; elements of 100 bytes give 0, raised to 1.
      count = 64 / s;
      if (count == 0)
        count = 1;
    }
  } else {
    // Dividing by 2 as well keeps both the doubled count and its byte size within SIZE_MAX.
    if (count > SIZE_MAX / 2 / s)
      die_out_of_memory();
    count *= 2;
  }
  // A caller's first request may itself be too large to multiply out.
  if (count > SIZE_MAX / s)
    die_out_of_memory();
  *n = count;
  size_t bytes = count * s;
  void *q = realloc(p, bytes);
  if (q == nullptr && bytes != 0)
    die_out_of_memory();
  return q;
}

void *grow_bytes(void *p, size_t *n) {
  return grow_array(p, n, 1);
}

void *memdup_or_die(const void *p, size_t n) {
  void *q = malloc_or_die(n);
  // With n zero, q may be null, which memcpy must not be given even for no bytes.
  if (n != 0)
    memcpy(q, p, n);
  return q;
}

char *strdup_or_die(const char *text) {
  // The terminator makes the size at least 1, so the result is never null.
  return static_cast<char *>(memdup_or_die(text, strlen(text) + 1));
}
