// Heap requests that end the process instead of returning null for a
// non-empty request: "memory exhausted" through report_error with
// failure_exit_status (abort when that status is 0). Every block returned is
// the caller's, to free with free().
#pragma once

#include <cstddef>

// n bytes (malloc_or_die), n elements of s bytes (malloc_array_or_die; a
// product past SIZE_MAX ends the process), n zero bytes (zalloc_or_die).
// An element size s is never 0, here and below (calloc's excepted).
// A request of zero bytes returns what the heap answers, null included,
// and never ends the process.
void *malloc_or_die(size_t n);
void *malloc_array_or_die(size_t n, size_t s);
void *zalloc_or_die(size_t n);
// n zeroed elements of s bytes. A zero count or size asks the heap for one
// zeroed byte instead, so a block, never null, comes back. calloc_nonzero
// returns null where calloc_or_die ends the process: a product past
// SIZE_MAX, or no memory.
void *calloc_or_die(size_t n, size_t s);
void *calloc_nonzero(size_t n, size_t s);
// The block p (null: none yet) resized to n bytes or n elements of s bytes,
// its contents kept up to the smaller size; p is no longer valid. A size of
// zero returns what the heap answers, null included, and never ends the
// process.
void *realloc_or_die(void *p, size_t n);
void *realloc_array_or_die(void *p, size_t n, size_t s);
// Growth of an array of elements of s bytes whose count is *n: with p null,
// a first block of *n elements, or, when *n is 0, of as many as fit in 64
// bytes (at least one); otherwise the block p resized to twice *n elements.
// *n becomes the new count. A new count whose bytes would pass SIZE_MAX
// ends the process. grow_bytes is grow_array with s = 1: 64, 128, 256, ...
void *grow_array(void *p, size_t *n, size_t s);
void *grow_bytes(void *p, size_t *n);
// A copy of the n bytes at p (zero bytes: as malloc_or_die(0)), and of the
// NUL-terminated text.
void *memdup_or_die(const void *p, size_t n);
char *strdup_or_die(const char *text);
// "memory exhausted" with failure_exit_status; aborts when that is 0.
[[noreturn]] void die_out_of_memory();
