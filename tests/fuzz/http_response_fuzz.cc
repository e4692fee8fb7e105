// The transfer layer's response parser on arbitrary bytes, fed in pieces
// whose size the first byte picks, then closed; the bytes it hands over for
// the trace must be the bytes it took. Also the URL splitter on the same
// bytes as text.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "http.h"
#include "url.h"

static http_parser parser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  size_t piece = (size_t)data[0] % 17 + 1;
  const char *bytes = (const char *)data + 1;
  size_t len = size - 1;

  http_parser_init(&parser);
  size_t taken = 0, body = 0, wire = 0;
  bool stopped = false;
  for (size_t at = 0; at < len && !stopped; at += piece) {
    size_t n = len - at < piece ? len - at : piece;
    size_t off = 0;
    for (;;) {
      http_event ev;
      size_t used = http_parse(&parser, bytes + at + off, n - off, &ev);
      if (used > n - off)
        abort();
      off += used;
      taken += used;
      // What the driver traces after the head: exactly the bytes taken.
      if (ev.wire_size > 0 && (ev.wire != bytes + at + off - used || ev.wire_size != used))
        abort();
      wire += ev.wire_size;
      if (ev.kind == HTTP_BODY) {
        if (ev.data != bytes + at + off - used || ev.size != used)
          abort();
        body += ev.size;
      } else if (ev.kind == HTTP_HEAD_LINE) {
        if (ev.size == 0 || ev.size > HTTP_HEAD_MAX || ev.data[ev.size - 1] != '\n')
          abort();
      } else if (ev.kind == HTTP_DONE || ev.kind == HTTP_ERROR) {
        if (ev.kind == HTTP_DONE && used != 0)
          abort();
        // Nothing more is taken once stopped.
        http_event again;
        if (http_parse(&parser, bytes + at + off, n - off, &again) != 0 || again.kind != ev.kind)
          abort();
        stopped = true;
        break;
      } else if (ev.kind == HTTP_NEED_MORE) {
        if (off != n)
          abort();
        break;
      }
    }
  }
  if (!stopped) {
    http_event ev;
    http_parse_close(&parser, &ev);
  }
  if (taken > len || body > wire || wire > taken || parser.head_bytes > HTTP_HEAD_MAX)
    abort();

  char *text = (char *)malloc(len + 1);
  memcpy(text, bytes, len);
  text[len] = 0;
  url_parts url;
  if (parse_url(text, &url) == URL_OK) {
    char request[4096];
    size_t n = http_format_request(&url, request, sizeof request);
    // No line breaks other than the request's own.
    size_t breaks = 0;
    for (size_t i = 0; i < n; i++)
      breaks += request[i] == '\n';
    if (n > 0 && breaks != 5)
      abort();
  }
  free(text);
  return 0;
}
