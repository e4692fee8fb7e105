#include "http.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace mirvo {

namespace {

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9')
    return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
    return true;
  return c != 0 && strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Field values and reason phrases: tab, space, visible and high bytes.
bool is_text_char(unsigned char c) {
  return c == '\t' || (c >= 0x20 && c != 0x7f);
}

size_t fail(http_parser *p, http_error_kind kind, size_t used, const char *message) {
  p->state = HTTP_S_FAILED;
  p->error_kind = kind;
  snprintf(p->message, sizeof p->message, "%s", message);
  return used;
}

enum line_result { LINE_PARTIAL, LINE_COMPLETE, LINE_TOO_LONG };

// Gathers bytes up to and including a LF into p->line, *used saying how
// many it took: LINE_COMPLETE once the LF is in, LINE_TOO_LONG when the
// line has reached limit bytes without one, else LINE_PARTIAL (all of data
// taken).
line_result take_line(http_parser *p, const char *data, size_t size, size_t limit, size_t *used) {
  size_t room = limit - p->line_len;
  const char *lf = static_cast<const char *>(memchr(data, '\n', size < room ? size : room));
  size_t n = lf ? static_cast<size_t>(lf - data) + 1 : (size < room ? size : room);
  memcpy(p->line + p->line_len, data, n);
  p->line_len += n;
  *used = n;
  if (lf)
    return LINE_COMPLETE;
  return p->line_len >= limit ? LINE_TOO_LONG : LINE_PARTIAL;
}

// Length of the line without its LF or CR LF.
size_t line_content_size(const http_parser *p) {
  size_t n = p->line_len;
  if (n > 0 && p->line[n - 1] == '\n')
    n--;
  if (n > 0 && p->line[n - 1] == '\r')
    n--;
  return n;
}

bool parse_status_line(http_parser *p, size_t n) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(p->line);
  if (n < 12 || memcmp(s, "HTTP/1.", 7) != 0 || s[7] < '0' || s[7] > '9' || s[8] != ' ')
    return false;
  for (int i = 9; i < 12; i++)
    if (s[i] < '0' || s[i] > '9')
      return false;
  if (s[9] == '0')
    return false;
  if (n > 12 && s[12] != ' ')
    return false;
  for (size_t i = 12; i < n; i++)
    if (!is_text_char(s[i]))
      return false;
  p->status_code = (s[9] - '0') * 100 + (s[10] - '0') * 10 + (s[11] - '0');
  p->http10 = s[7] == '0';
  return true;
}

// Trims optional white space around [*begin, *end).
void trim(const unsigned char **begin, const unsigned char **end) {
  while (*begin < *end && (**begin == ' ' || **begin == '\t'))
    (*begin)++;
  while (*end > *begin && ((*end)[-1] == ' ' || (*end)[-1] == '\t'))
    (*end)--;
}

bool is_white(unsigned char c) {
  return c == ' ' || c == '\t';
}

// Takes a piece of a Content-Length value, [value, end): digits, with
// white space only around them. A fold stands for a space, so a field's
// digits are complete once a line that held them ends.
bool take_length_text(http_parser *p, const unsigned char *value, const unsigned char *end) {
  for (const unsigned char *c = value; c < end; c++) {
    if (is_white(*c)) {
      p->field_digits_ended = p->field_digits;
      continue;
    }
    uint64_t digit = static_cast<uint64_t>(*c - '0');
    if (*c < '0' || *c > '9' || p->field_digits_ended ||
        p->field_length > (UINT64_MAX - digit) / 10)
      return false;
    p->field_length = p->field_length * 10 + digit;
    p->field_digits = true;
  }
  if (!p->field_digits)
    return true;
  p->field_digits_ended = true;
  if (p->have_length && p->length != p->field_length)
    return false;
  p->have_length = true;
  p->length = p->field_length;
  return true;
}

// Takes a piece of a Transfer-Encoding value: a list of elements between
// commas, with white space around them; an empty element names nothing.
// Counting each line's elements apart gives the same verdict as joining
// the folds first: a fold inside an element leaves no element "chunked".
void take_coding_text(http_parser *p, const unsigned char *value, const unsigned char *end) {
  for (const unsigned char *at = value; at <= end;) {
    const unsigned char *comma =
        static_cast<const unsigned char *>(memchr(at, ',', static_cast<size_t>(end - at)));
    const unsigned char *element = at, *element_end = comma ? comma : end;
    trim(&element, &element_end);
    if (element_end - element == 7 &&
        strncasecmp(reinterpret_cast<const char *>(element), "chunked", 7) == 0)
      p->chunked_codings++;
    else if (element != element_end)
      p->other_coding = true;
    if (!comma)
      break;
    at = comma + 1;
  }
}

// The field before the line now read is over: a length must have come.
bool end_field(http_parser *p) {
  bool complete = p->field != HTTP_F_LENGTH || p->field_digits;
  p->field = HTTP_F_NONE;
  return complete;
}

// A head or trailer line that is not empty. A line that starts with white
// space continues the field before it (an obsolete fold, which a recipient
// still takes, as one space); with framing_headers the length and codings
// are read from the fields, folds included.
bool parse_header_line(http_parser *p, size_t n, bool framing_headers) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(p->line);
  for (size_t i = 0; i < n; i++)
    if (!is_text_char(s[i]))
      return false;
  if (is_white(s[0])) {
    if (p->field == HTTP_F_NONE)
      return false; // nothing to continue
    if (p->field == HTTP_F_LENGTH)
      return take_length_text(p, s, s + n);
    if (p->field == HTTP_F_CODING)
      take_coding_text(p, s, s + n);
    return true;
  }
  if (!end_field(p))
    return false;
  size_t name_len = 0;
  while (name_len < n && is_token_char(s[name_len]))
    name_len++;
  if (name_len == 0 || name_len == n || s[name_len] != ':')
    return false;
  p->field = HTTP_F_OTHER;
  if (!framing_headers)
    return true;

  const unsigned char *value = s + name_len + 1, *end = s + n;
  if (name_len == 14 && strncasecmp(reinterpret_cast<const char *>(s), "content-length", 14) == 0) {
    p->field = HTTP_F_LENGTH;
    p->field_length = 0;
    p->field_digits = p->field_digits_ended = false;
    return take_length_text(p, value, end);
  }
  if (name_len == 17 &&
      strncasecmp(reinterpret_cast<const char *>(s), "transfer-encoding", 17) == 0) {
    p->field = HTTP_F_CODING;
    take_coding_text(p, value, end);
  }
  return true;
}

// The empty line ended a head: decide what follows.
void end_of_head(http_parser *p, http_event *event) {
  int code = p->status_code;
  if (code == 101) {
    // The request asks for no upgrade, so what follows is nothing we read.
    fail(p, HTTP_ERR_MALFORMED, 0, "status 101 switches protocols, but no switch was asked for");
    return;
  }
  if (code >= 100 && code < 200) {
    // An interim response; the real one follows.
    p->state = HTTP_S_STATUS;
    p->have_length = p->other_coding = false;
    p->chunked_codings = 0;
    p->length = 0;
    return;
  }
  event->head_end = true;
  p->body_started = true;
  // Chunked is the only coding decoded, and it is applied once or not at
  // all; a body under any other coding would be handed over still coded.
  // Codings in an HTTP/1.0 response, or beside a length, make framing that
  // cannot be trusted: the shape of a response split in two on the way.
  bool codings_apply = code != 204 && code != 304;
  bool any_coding = p->chunked_codings > 0 || p->other_coding;
  if (codings_apply && any_coding && p->http10)
    fail(p, HTTP_ERR_MALFORMED, 0,
         "Transfer-Encoding in an HTTP/1.0 response, whose framing cannot be trusted");
  else if (codings_apply && any_coding && p->have_length)
    fail(p, HTTP_ERR_MALFORMED, 0,
         "both Content-Length and Transfer-Encoding, so the body's end is ambiguous");
  else if (codings_apply && p->other_coding)
    fail(p, HTTP_ERR_MALFORMED, 0, "unsupported transfer coding (only chunked is decoded)");
  else if (codings_apply && p->chunked_codings > 1)
    fail(p, HTTP_ERR_MALFORMED, 0, "chunked transfer coding applied more than once");
  else if (!codings_apply)
    p->state = HTTP_S_DONE;
  else if (p->chunked_codings == 1)
    p->state = HTTP_S_CHUNK_SIZE;
  else if (p->have_length) {
    p->remaining = p->length;
    p->state = p->length == 0 ? HTTP_S_DONE : HTTP_S_BODY_LENGTH;
  } else
    p->state = HTTP_S_BODY_CLOSE;
}

size_t parse_head(http_parser *p, const char *data, size_t size, http_event *event) {
  size_t used = 0;
  line_result r = take_line(p, data, size, HTTP_HEAD_MAX - p->head_bytes, &used);
  if (r == LINE_TOO_LONG) {
    char message[96];
    snprintf(message, sizeof message, "response head larger than %d bytes",
             static_cast<int>(HTTP_HEAD_MAX));
    return fail(p, HTTP_ERR_TOO_LARGE, used, message);
  }
  if (r == LINE_PARTIAL) {
    event->kind = HTTP_NEED_MORE;
    return used;
  }
  size_t n = line_content_size(p);
  p->head_bytes += p->line_len;
  event->kind = HTTP_HEAD_LINE;
  event->data = p->line;
  event->size = p->line_len;
  p->line_len = 0;
  // A line that fails is still reported; the next call gives the error.
  if (p->state == HTTP_S_STATUS) {
    if (!parse_status_line(p, n))
      fail(p, HTTP_ERR_MALFORMED, 0, "malformed status line");
    else
      p->state = HTTP_S_HEADER;
  } else if (n == 0) {
    if (end_field(p))
      end_of_head(p, event);
    else
      fail(p, HTTP_ERR_MALFORMED, 0, "malformed header line");
  } else if (!parse_header_line(p, n, true)) {
    fail(p, HTTP_ERR_MALFORMED, 0, "malformed header line");
  }
  return used;
}

size_t parse_chunk_size(http_parser *p, const char *data, size_t size, http_event *event) {
  size_t used = 0;
  line_result r = take_line(p, data, size, HTTP_CHUNK_LINE_MAX, &used);
  event->kind = r == LINE_PARTIAL ? HTTP_NEED_MORE : HTTP_FRAMING;
  if (r == LINE_TOO_LONG)
    return fail(p, HTTP_ERR_MALFORMED, used, "chunk size line too long");
  if (r == LINE_PARTIAL)
    return used;
  size_t n = line_content_size(p);
  p->line_len = 0;
  const unsigned char *s = reinterpret_cast<const unsigned char *>(p->line);
  uint64_t value = 0;
  size_t i = 0;
  for (; i < n; i++) {
    unsigned c = s[i], digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      digit = (c | 0x20) - 'a' + 10;
    else
      break;
    if (value > (UINT64_MAX >> 4))
      return fail(p, HTTP_ERR_MALFORMED, used, "chunk size too large");
    value = value << 4 | digit;
  }
  if (i == 0)
    return fail(p, HTTP_ERR_MALFORMED, used, "malformed chunk size");
  while (i < n && (s[i] == ' ' || s[i] == '\t'))
    i++;
  if (i < n && s[i] != ';')
    return fail(p, HTTP_ERR_MALFORMED, used, "malformed chunk size");
  for (; i < n; i++)
    if (!is_text_char(s[i]))
      return fail(p, HTTP_ERR_MALFORMED, used, "malformed chunk extension");
  if (value == 0) {
    p->state = HTTP_S_TRAILER;
  } else {
    p->remaining = value;
    p->state = HTTP_S_CHUNK_DATA;
  }
  return used;
}

size_t parse_chunk_end(http_parser *p, const char *data, size_t size, http_event *event) {
  size_t used = 0;
  line_result r = take_line(p, data, size, 2, &used);
  event->kind = r == LINE_PARTIAL ? HTTP_NEED_MORE : HTTP_FRAMING;
  if (r == LINE_PARTIAL && !(p->line_len == 1 && p->line[0] == '\r'))
    r = LINE_TOO_LONG;
  if (r == LINE_TOO_LONG || (r == LINE_COMPLETE && line_content_size(p) != 0))
    return fail(p, HTTP_ERR_MALFORMED, used, "no line end after chunk data");
  if (r == LINE_COMPLETE) {
    p->line_len = 0;
    p->state = HTTP_S_CHUNK_SIZE;
  }
  return used;
}

size_t parse_trailer(http_parser *p, const char *data, size_t size, http_event *event) {
  size_t used = 0;
  line_result r = take_line(p, data, size, HTTP_TRAILER_MAX - p->trailer_bytes, &used);
  event->kind = r == LINE_PARTIAL ? HTTP_NEED_MORE : HTTP_FRAMING;
  if (r == LINE_TOO_LONG)
    return fail(p, HTTP_ERR_TOO_LARGE, used, "trailer section too large");
  if (r == LINE_PARTIAL)
    return used;
  p->trailer_bytes += p->line_len;
  size_t n = line_content_size(p);
  if (n == 0)
    p->state = HTTP_S_DONE;
  else if (!parse_header_line(p, n, false))
    return fail(p, HTTP_ERR_MALFORMED, used, "malformed trailer line");
  p->line_len = 0;
  return used;
}

size_t take_body(http_parser *p, const char *data, size_t size, http_event *event, bool bounded) {
  size_t n = size;
  if (bounded && p->remaining < n)
    n = static_cast<size_t>(p->remaining);
  event->kind = HTTP_BODY;
  event->data = data;
  event->size = n;
  p->body_bytes += n;
  if (bounded) {
    p->remaining -= n;
    if (p->remaining == 0)
      p->state = p->state == HTTP_S_CHUNK_DATA ? HTTP_S_CHUNK_END : HTTP_S_DONE;
  }
  return n;
}

} // namespace

size_t http_format_request(const url_parts *url, char *out, size_t out_size) {
  char host[300];
  url_host_header(url, host, sizeof host);
  int n = snprintf(out, out_size,
                   "GET %s HTTP/1.1\r\n"
                   "Host: %s\r\n"
                   "User-Agent: mirvo/0.1\r\n"
                   "Accept: */*\r\n"
                   "\r\n",
                   url->path, host);
  return n < 0 || static_cast<size_t>(n) >= out_size ? 0 : static_cast<size_t>(n);
}

void http_parser_init(http_parser *p) {
  memset(p, 0, offsetof(http_parser, line));
  p->state = HTTP_S_STATUS;
}

size_t http_unfinished_head(const http_parser *p, const char **data) {
  *data = p->line;
  return p->body_started ? 0 : p->line_len;
}

bool http_ends_at_close(const http_parser *p) {
  return p->state == HTTP_S_BODY_CLOSE;
}

size_t http_parse(http_parser *p, const char *data, size_t size, http_event *event) {
  event->kind = HTTP_NEED_MORE;
  event->data = nullptr;
  event->size = 0;
  event->head_end = false;
  event->wire = nullptr;
  event->wire_size = 0;
  if (p->state == HTTP_S_DONE) {
    event->kind = HTTP_DONE;
    return 0;
  }
  if (p->state == HTTP_S_FAILED) {
    event->kind = HTTP_ERROR;
    return 0;
  }
  if (size == 0)
    return 0;
  p->any_received = true;
  bool in_body = p->body_started;
  size_t used = 0;
  switch (p->state) {
  case HTTP_S_STATUS:
  case HTTP_S_HEADER:
    used = parse_head(p, data, size, event);
    break;
  case HTTP_S_BODY_LENGTH:
  case HTTP_S_CHUNK_DATA:
    used = take_body(p, data, size, event, true);
    break;
  case HTTP_S_BODY_CLOSE:
    used = take_body(p, data, size, event, false);
    break;
  case HTTP_S_CHUNK_SIZE:
    used = parse_chunk_size(p, data, size, event);
    break;
  case HTTP_S_CHUNK_END:
    used = parse_chunk_end(p, data, size, event);
    break;
  case HTTP_S_TRAILER:
    used = parse_trailer(p, data, size, event);
    break;
  case HTTP_S_DONE:
  case HTTP_S_FAILED:
    break; // answered above
  }
  // A failure found in a partial line must not look like a request for more.
  if (p->state == HTTP_S_FAILED && event->kind == HTTP_NEED_MORE)
    event->kind = HTTP_ERROR;
  if (in_body && used > 0) {
    event->wire = data;
    event->wire_size = used;
  }
  return used;
}

void http_parse_close(http_parser *p, http_event *event) {
  event->data = nullptr;
  event->size = 0;
  event->head_end = false;
  event->wire = nullptr;
  event->wire_size = 0;
  if (p->state == HTTP_S_BODY_CLOSE)
    p->state = HTTP_S_DONE;
  if (p->state == HTTP_S_DONE) {
    event->kind = HTTP_DONE;
    return;
  }
  if (p->state != HTTP_S_FAILED)
    fail(p, HTTP_ERR_PARTIAL, 0,
         !p->any_received ? "connection closed before any response"
         : p->state == HTTP_S_STATUS || p->state == HTTP_S_HEADER
             ? "connection closed inside the response head"
             : "connection closed before the end of the body");
  event->kind = HTTP_ERROR;
}

} // namespace mirvo
