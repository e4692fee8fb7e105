// One traced block as a titled dump with an offset column.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes the title line and the rows of ptr[0..size) to stream, then
// flushes it. nohex non-zero: text only, 64 bytes a row, a CR LF ends a
// row; zero: hexadecimal and text columns, 16 bytes a row.
void dump(const char *text, FILE *stream, const unsigned char *ptr, size_t size, char nohex);
