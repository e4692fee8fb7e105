// The HTTP/1.1 request and an incremental parser of the response: status
// line, header lines, and the body framed by length, chunks or close.
#pragma once

#include <cstddef>
#include <cstdint>

#include "url.h"

namespace mirvo {

constexpr size_t HTTP_HEAD_MAX = 65536; // status line and headers together, interim heads included
constexpr size_t HTTP_CHUNK_LINE_MAX = 4096; // a chunk-size line with its extensions
constexpr size_t HTTP_TRAILER_MAX = 65536;   // the trailer section after the last chunk

// Writes the GET request head for url into out; returns its length, or 0
// when it does not fit.
size_t http_format_request(const url_parts *url, char *out, size_t out_size);

enum http_event_kind {
  HTTP_NEED_MORE, // everything given was taken; feed more
  HTTP_HEAD_LINE, // data/size: one complete head line with its line end
  HTTP_BODY,      // data/size: decoded body bytes, pointing into the input
  HTTP_FRAMING,   // framing bytes taken (chunk sizes, line ends, trailers); see wire
  HTTP_DONE,      // the response is complete
  HTTP_ERROR,     // error_kind and message say why; it may have taken the bytes that
                  // showed the fault, and nothing more is taken after it
};

enum http_error_kind { HTTP_ERR_NONE, HTTP_ERR_MALFORMED, HTTP_ERR_TOO_LARGE, HTTP_ERR_PARTIAL };

struct http_event {
  http_event_kind kind;
  const char *data;
  size_t size;
  bool head_end; // with HTTP_HEAD_LINE: the empty line that ends the final head
  // Once the final head has ended, every byte taken (body, framing, the
  // bytes that showed a fault) as received: what a trace shows as data.
  const char *wire;
  size_t wire_size;
};

// The field the last head or trailer line belongs to, which a folded
// continuation line (one that starts with white space) goes on.
enum http_field { HTTP_F_NONE, HTTP_F_OTHER, HTTP_F_LENGTH, HTTP_F_CODING };

// Where the parser is in the response.
enum http_state {
  HTTP_S_STATUS,
  HTTP_S_HEADER,
  HTTP_S_BODY_LENGTH,
  HTTP_S_BODY_CLOSE,
  HTTP_S_CHUNK_SIZE,
  HTTP_S_CHUNK_DATA,
  HTTP_S_CHUNK_END,
  HTTP_S_TRAILER,
  HTTP_S_DONE,
  HTTP_S_FAILED,
};

struct http_parser {
  http_state state;
  int status_code;
  bool http10; // the status line's version is HTTP/1.0
  bool any_received;
  // The codings of this head's Transfer-Encoding fields, taken element by
  // element across the fields; empty elements name nothing.
  unsigned chunked_codings; // elements naming chunked
  bool other_coding;        // an element naming anything else
  bool body_started;        // the final head has ended
  bool have_length;
  uint64_t length;
  http_field field;
  // Of the Content-Length field being read, its folds included: the digits
  // so far, whether there were any, and whether white space ended them.
  uint64_t field_length;
  bool field_digits;
  bool field_digits_ended;
  uint64_t remaining; // of the length-framed body or the current chunk
  uint64_t body_bytes;
  size_t head_bytes; // of every head line so far
  size_t trailer_bytes;
  size_t line_len;
  http_error_kind error_kind;
  char message[160]; // the error, one line without a newline
  char line[HTTP_HEAD_MAX];
};

// Makes p ready for the first byte of a response; nothing of an earlier
// response is kept. Takes no memory.
void http_parser_init(http_parser *p);

// Takes bytes from data and reports the next event; returns how many bytes
// it took. A HEAD_LINE's data stays valid until the next call.
size_t http_parse(http_parser *p, const char *data, size_t size, http_event *event);

// The peer closed the connection: HTTP_DONE when that ends the body, else
// HTTP_ERROR.
void http_parse_close(http_parser *p, http_event *event);

// The part of a head line taken when the response stopped inside it (cut,
// stalled, or past the head's limit): its bytes in *data and their number,
// 0 when the head is over or no line was begun.
size_t http_unfinished_head(const http_parser *p, const char **data);

// Whether the body runs to the close of the connection.
bool http_ends_at_close(const http_parser *p);

} // namespace mirvo
