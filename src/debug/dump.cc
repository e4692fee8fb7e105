#include "dump.h"

#include <cstring>

namespace {

// Rows are built in a local buffer and written in large pieces: the stream
// is usually the unbuffered standard error, and a big body is millions of
// rows.
constexpr size_t BUFFER_SIZE = 32768;
constexpr size_t ROW_MAX = 160;

const char hex_digits[] = "0123456789abcdef";

inline char shown(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x7f ? static_cast<char>(byte) : '.';
}

// "%04zx: "
inline size_t put_offset(char *out, size_t offset) {
  char digits[2 * sizeof(size_t)];
  size_t n = 0;
  do {
    digits[n++] = hex_digits[offset & 0xf];
    offset >>= 4;
  } while (offset != 0);
  while (n < 4)
    digits[n++] = '0';
  size_t len = 0;
  while (n > 0)
    out[len++] = digits[--n];
  out[len++] = ':';
  out[len++] = ' ';
  return len;
}

} // namespace

void dump(const char *text, FILE *stream, const unsigned char *ptr, size_t size, char nohex) {
  char buffer[BUFFER_SIZE];
  size_t len = 0;
  int n = snprintf(buffer, sizeof buffer, "%s, %zu bytes (0x%zx)\n", text, size, size);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer - ROW_MAX)
    fprintf(stream, "%s, %zu bytes (0x%zx)\n", text, size, size); // a title too long to buffer
  else
    len = static_cast<size_t>(n);

  const size_t width = nohex ? 64 : 16;
  for (size_t i = 0; i < size;) {
    if (len > sizeof buffer - ROW_MAX) {
      fwrite(buffer, 1, len, stream);
      len = 0;
    }
    char *out = buffer + len;
    size_t k = put_offset(out, i);
    size_t next = i + width;
    size_t row = size - i < width ? size - i : width;
    const unsigned char *b = ptr + i;
    if (!nohex) {
      for (size_t c = 0; c < 16; c++) {
        if (c < row) {
          out[k] = hex_digits[b[c] >> 4];
          out[k + 1] = hex_digits[b[c] & 0xf];
        } else {
          out[k] = out[k + 1] = ' ';
        }
        out[k + 2] = ' ';
        k += 3;
      }
      for (size_t c = 0; c < row; c++)
        out[k++] = shown(b[c]);
    } else {
      // The first CR LF that starts within the row, or right after its last
      // byte, ends the row there and is not written.
      size_t left = size - i;
      size_t end = row;
      size_t limit = row < left ? row + 1 : row;
      const unsigned char *cr = static_cast<const unsigned char *>(memchr(b, 0x0d, limit));
      while (cr) {
        size_t q = static_cast<size_t>(cr - b);
        if (q + 1 < left && b[q + 1] == 0x0a) {
          end = q;
          next = i + q + 2;
          break;
        }
        cr = static_cast<const unsigned char *>(memchr(cr + 1, 0x0d, limit - q - 1));
      }
      for (size_t c = 0; c < end; c++)
        out[k + c] = shown(b[c]);
      k += end;
    }
    out[k++] = '\n';
    len += k;
    i = next;
  }
  if (len > 0)
    fwrite(buffer, 1, len, stream);
  fflush(stream);
}
