// The transfer layer's response parser on arbitrary bytes, fed in pieces
// whose size the first byte picks, then closed; the bytes it hands over for
// the trace must be the bytes it took, every byte taken must reach the
// trace, and the framing chosen after each head must be a reference's.
// Also the URL splitter on the same bytes as text.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "http.h"
#include "url.h"

using namespace mirvo;

static http_parser parser;

// A reference of the framing decision, written apart from the parser: from
// the lines of one head (status line first, folds joined, no empty line),
// the state that the empty line ending it must lead to.
static std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return s;
}

static std::string without_ows(const std::string &s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A Content-Length value without its white space: digits that fit 64 bits.
static bool valid_length(const std::string &value, unsigned __int128 *length) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *length = 0;
  for (char c : value) {
    *length = *length * 10 + static_cast<unsigned>(c - '0');
    if (*length > UINT64_MAX)
      return false;
  }
  return true;
}

static http_state expected_after_head(const std::vector<std::string> &head) {
  int code = atoi(head[0].substr(9, 3).c_str());
  int chunked = 0;
  bool other = false, have_length = false;
  std::string length;
  unsigned __int128 first_length = 0;
  for (size_t i = 1; i < head.size(); i++) {
    size_t colon = head[i].find(':');
    std::string name = lower(head[i].substr(0, colon)), value = head[i].substr(colon + 1);
    if (name == "content-length") {
      // Every length must be one number, and all the same one, whatever
      // the status.
      unsigned __int128 n;
      if (!valid_length(without_ows(value), &n) || (have_length && n != first_length))
        return HTTP_S_FAILED;
      first_length = n;
      have_length = true;
      length = without_ows(value);
    } else if (name == "transfer-encoding") {
      // Every comma-separated element, empty ones naming nothing.
      size_t start = 0;
      for (;;) {
        size_t comma = value.find(',', start);
        std::string element = lower(without_ows(value.substr(start, comma - start)));
        if (element == "chunked")
          chunked++;
        else if (!element.empty())
          other = true;
        if (comma == std::string::npos)
          break;
        start = comma + 1;
      }
    }
  }
  if (code == 101)
    return HTTP_S_FAILED;
  if (code < 200)
    return HTTP_S_STATUS;
  if (code == 204 || code == 304)
    return HTTP_S_DONE;
  // Codings are trusted only in HTTP/1.1 and later, and never beside a
  // length.
  bool coded = other || chunked > 0;
  if (coded && (head[0][7] == '0' || have_length))
    return HTTP_S_FAILED;
  if (other || chunked > 1)
    return HTTP_S_FAILED;
  if (chunked == 1)
    return HTTP_S_CHUNK_SIZE;
  if (have_length)
    return length.find_first_not_of('0') == std::string::npos ? HTTP_S_DONE : HTTP_S_BODY_LENGTH;
  return HTTP_S_BODY_CLOSE;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  size_t piece = (size_t)data[0] % 17 + 1;
  const char *bytes = (const char *)data + 1;
  size_t len = size - 1;

  http_parser_init(&parser);
  std::vector<std::string> head; // the lines of the head being read, without line ends
  size_t taken = 0, body = 0, wire = 0, head_lines = 0;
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
        head_lines += ev.size;
        if (ev.size == 0 || ev.size > HTTP_HEAD_MAX || ev.data[ev.size - 1] != '\n')
          abort();
        std::string line(ev.data, ev.size - 1);
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        if (line.empty() && !head.empty()) {
          if (parser.state != expected_after_head(head) || ev.head_end != parser.body_started)
            abort();
          head.clear();
        } else if (parser.state != HTTP_S_FAILED) {
          // A refused line decides nothing; a fold is one space.
          if (head.size() > 1 && !line.empty() && (line[0] == ' ' || line[0] == '\t'))
            head.back() += " " + line;
          else
            head.push_back(line);
        }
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
  // Every byte taken reaches the trace: as a head line, as data after the
  // head, or as the head line it stopped in.
  const char *unfinished;
  if (head_lines + wire + http_unfinished_head(&parser, &unfinished) != taken)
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
