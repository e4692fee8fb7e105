// Heap requests that end the process with "memory exhausted" instead of
// returning null for a non-empty request.
#pragma once

#include <cstddef>

void *malloc_or_die(size_t n);
void *malloc_array_or_die(size_t n, size_t s);
void *zalloc_or_die(size_t n);
void *calloc_or_die(size_t n, size_t s);
void *calloc_nonzero(size_t n, size_t s);
void *realloc_or_die(void *p, size_t n);
void *realloc_array_or_die(void *p, size_t n, size_t s);
void *grow_bytes(void *p, size_t *n);
void *grow_array(void *p, size_t *n, size_t s);
void *memdup_or_die(const void *p, size_t n);
char *strdup_or_die(const char *text);
[[noreturn]] void die_out_of_memory();
