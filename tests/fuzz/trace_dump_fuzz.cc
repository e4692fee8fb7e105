// The trace callback and its dump on arbitrary blocks of every type, in
// both layouts, read back: the title line exact, offsets that are the true
// offsets of the rows' first bytes, and rows that give back the block with
// only the documented changes (bytes outside 0x20..0x7f as '.', a CR LF
// that ends a text-only row left out).
//
// Input: one byte of flags (bit 0: text only; bit 1: a dump under a title
// of its own), then blocks of one type byte, two length bytes (low first)
// and the bytes; the last block takes what is left.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dump.h"
#include "trace.h"

namespace {

const char *const titles[] = {nullptr,        "<= Recv header",   "=> Send header",  "<= Recv data",
                              "=> Send data", "<= Recv SSL data", "=> Send SSL data"};

char shown(unsigned char b) {
  return b >= 0x20 && b <= 0x7f ? static_cast<char>(b) : '.';
}

// Reads "%04zx: " at out[*at]; aborts unless it is offset.
void expect_offset(const std::string &out, size_t *at, size_t offset) {
  char want[40];
  snprintf(want, sizeof want, "%04zx: ", offset);
  if (out.compare(*at, strlen(want), want) != 0)
    abort();
  *at += strlen(want);
}

// The next row's text up to its newline.
std::string row_text(const std::string &out, size_t *at) {
  size_t nl = out.find('\n', *at);
  if (nl == std::string::npos)
    abort();
  std::string row = out.substr(*at, nl - *at);
  *at = nl + 1;
  return row;
}

bool crlf_at(const unsigned char *b, size_t size, size_t i) {
  return i + 1 < size && b[i] == 0x0d && b[i + 1] == 0x0a;
}

void check_dump(const std::string &out, const char *title, const unsigned char *b, size_t size,
                bool nohex) {
  char line[64];
  snprintf(line, sizeof line, ", %zu bytes (0x%zx)\n", size, size);
  std::string head = std::string(title) + line;
  if (out.compare(0, head.size(), head) != 0)
    abort();
  size_t at = head.size(), pos = 0;
  while (pos < size) {
    expect_offset(out, &at, pos);
    std::string row = row_text(out, &at);
    if (!nohex) {
      size_t n = size - pos < 16 ? size - pos : 16;
      if (row.size() != 48 + n)
        abort();
      for (size_t c = 0; c < 16; c++) {
        char cell[4];
        if (c < n)
          snprintf(cell, sizeof cell, "%02x ", b[pos + c]);
        else
          snprintf(cell, sizeof cell, "   ");
        if (row.compare(3 * c, 3, cell) != 0)
          abort();
      }
      for (size_t c = 0; c < n; c++)
        if (row[48 + c] != shown(b[pos + c]))
          abort();
      pos += n;
      continue;
    }
    // Text only: up to 64 bytes, none of them the start of a CR LF; a
    // short row ends at a CR LF or at the end; a CR LF right after a full
    // row goes with it.
    size_t n = row.size();
    if (n > 64 || pos + n > size)
      abort();
    for (size_t c = 0; c < n; c++)
      if (row[c] != shown(b[pos + c]) || crlf_at(b, size, pos + c))
        abort();
    pos += n;
    if (crlf_at(b, size, pos))
      pos += 2;
    else if (n < 64 && pos < size)
      abort();
  }
  if (pos != size || at != out.size())
    abort();
}

// A stream to write one block's trace into.
struct capture {
  FILE *f;
  char *buffer;
  size_t length;
};

bool capture_open(capture *c) {
  c->buffer = nullptr;
  c->length = 0;
  c->f = open_memstream(&c->buffer, &c->length);
  return c->f != nullptr;
}

// What was written, with the stream closed.
std::string capture_close(capture *c) {
  fclose(c->f);
  std::string s(c->buffer, c->length);
  free(c->buffer);
  return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  bool nohex = data[0] & 1, own_title = data[0] & 2;
  struct data config;
  config.trace_ascii = nohex ? 1 : 0;
  size_t at = 1;
  while (at < size) {
    unsigned type = data[at++] % 8;
    size_t n = at + 1 < size ? data[at] | static_cast<size_t>(data[at + 1]) << 8 : 0;
    at = at + 2 < size ? at + 2 : size;
    if (n > size - at)
      n = size - at;
    const unsigned char *block = data + at;
    at += n;
    std::string copy(reinterpret_cast<const char *>(block), n); // an info text ends in a NUL
    capture c;
    if (!capture_open(&c))
      return 0;
    if (own_title) {
      // A title of any length: the block's own bytes up to a NUL.
      dump(copy.c_str(), c.f, block, n, nohex);
      check_dump(capture_close(&c), copy.c_str(), block, n, nohex);
      continue;
    }
    // The callback writes on stderr, which the C library lets a program set.
    FILE *saved = stderr;
    stderr = c.f;
    int result = my_trace(nullptr, static_cast<mirvo_infotype>(type), &copy[0], n, &config);
    stderr = saved;
    std::string out = capture_close(&c);
    if (result != 0)
      abort();
    if (type == MIRVOINFO_TEXT) {
      if (out != "== Info: " + std::string(copy.c_str()))
        abort();
    } else if (type >= MIRVOINFO_END) {
      if (!out.empty())
        abort();
    } else {
      check_dump(out, titles[type], block, n, nohex);
    }
  }
  return 0;
}
