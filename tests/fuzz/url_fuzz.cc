// The transfer layer's URL splitter on arbitrary text (up to the first NUL,
// as the host hands it over), and the request head made of what it accepts:
// - the head has one request line and one Host line, and nothing from the
//   URL reaches it as a line break, another control byte or a space;
// - the parts are the text's own: the scheme as written, a bracketed host
//   only when the inside is an IPv6 address, a given port only when it is
//   a number from 1 to 65535, the path up to any fragment;
// - the parts written out again as a URL, with and without what may be
//   left out, read back as the same parts.
#include <arpa/inet.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "http.h"
#include "url.h"

using namespace mirvo;

namespace {

// As big as the layer's own request buffer: every URL it accepts must fit.
constexpr size_t REQUEST_SIZE = 4096;

void check(bool ok) {
  if (!ok)
    __builtin_trap();
}

const char *default_port(const url_parts &u) {
  return u.secure ? "443" : "80";
}

// The Host value the parts stand for, written here from their meaning.
std::string host_value(const url_parts &u) {
  std::string v = u.ipv6_literal ? "[" + std::string(u.host) + "]" : std::string(u.host);
  if (strcmp(u.port, default_port(u)) != 0)
    v += ":" + std::string(u.port);
  return v;
}

// A header line is a name of visible characters other than ':', a colon,
// and a value: anything else would be a request line or a broken field.
bool is_field_line(const std::string &line) {
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0)
    return false;
  for (size_t i = 0; i < colon; i++)
    if (line[i] <= 0x20 || line[i] == 0x7f)
      return false;
  return true;
}

void check_request(const url_parts &u) {
  char head[REQUEST_SIZE];
  size_t n = http_format_request(&u, head, sizeof head);
  check(n > 0 && strlen(head) == n);

  // Only CR LF pairs break lines; no other control byte at all.
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(head[i]);
    if (c == '\r')
      check(i + 1 < n && head[i + 1] == '\n');
    else if (c == '\n')
      check(i > 0 && head[i - 1] == '\r');
    else
      check(c >= 0x20 && c != 0x7f);
  }

  // Lines: the request line, fields, then the one empty line at the end.
  std::string text(head, n);
  check(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0);
  size_t start = 0, lines = 0, host_lines = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (lines == 0) {
      // "GET", the path as split, "HTTP/1.1": two spaces.
      size_t spaces = 0;
      for (char c : line)
        spaces += c == ' ';
      check(spaces == 2);
      check(line == "GET " + std::string(u.path) + " HTTP/1.1");
      check(u.path[0] == '/');
    } else if (start == text.size()) {
      check(line.empty());
    } else {
      check(is_field_line(line));
      if (strncasecmp(line.c_str(), "host:", 5) == 0) {
        host_lines++;
        check(line == "Host: " + host_value(u));
      }
    }
    lines++;
  }
  check(host_lines == 1);
}

// The parts against the text they came from.
void check_parts(const char *text, const url_parts &u) {
  const char *p = text;
  size_t scheme_len = strlen(u.scheme);
  if (scheme_len > 0) {
    check(strncmp(p, u.scheme, scheme_len) == 0 && strncmp(p + scheme_len, "://", 3) == 0);
    check(u.secure == (strcasecmp(u.scheme, "https") == 0));
    check(u.secure || strcasecmp(u.scheme, "http") == 0);
    p += scheme_len + 3;
  } else {
    check(!u.secure);
  }

  if (*p == '[') {
    const char *close = strchr(p, ']');
    check(u.ipv6_literal && close != nullptr);
    std::string inside(p + 1, close);
    unsigned char address[16];
    check(inside == u.host && inet_pton(AF_INET6, inside.c_str(), address) == 1);
    p = close + 1;
  } else {
    size_t host_len = strlen(u.host);
    check(!u.ipv6_literal && host_len > 0 && strncmp(p, u.host, host_len) == 0);
    for (size_t i = 0; i < host_len; i++)
      check(u.host[i] > 0x20 && u.host[i] < 0x7f && !strchr(":/?#[]@%", u.host[i]));
    p += host_len;
    // The host is taken whole: what follows it starts the next part.
    check(*p == 0 || strchr(":/?#", *p) != nullptr);
  }

  if (*p == ':') {
    p++;
    size_t digits = strspn(p, "0123456789");
    unsigned long value = 0;
    for (size_t i = 0; i < digits && value <= 65535; i++)
      value = value * 10 + static_cast<unsigned long>(p[i] - '0');
    check(digits > 0 && value >= 1 && value <= 65535);
    check(std::to_string(value) == u.port);
    p += digits;
  } else {
    check(strcmp(u.port, default_port(u)) == 0);
  }

  check(*p == 0 || strchr("/?#", *p) != nullptr);
  std::string path = *p == '/' ? "" : "/";
  path.append(p, strcspn(p, "#"));
  check(path == u.path);
}

bool same_parts(const url_parts &a, const url_parts &b) {
  return strcmp(a.host, b.host) == 0 && strcmp(a.port, b.port) == 0 &&
         strcmp(a.path, b.path) == 0 && a.ipv6_literal == b.ipv6_literal && a.secure == b.secure;
}

// scheme://host[:port]path from the parts' meaning; the scheme left out
// only for plain HTTP, the port only when it is the scheme's default.
std::string serialise(const url_parts &u, bool with_scheme, bool with_port) {
  std::string s;
  if (with_scheme || u.secure)
    s = u.secure ? "https://" : "http://";
  s += u.ipv6_literal ? "[" + std::string(u.host) + "]" : std::string(u.host);
  if (with_port || strcmp(u.port, default_port(u)) != 0)
    s += ":" + std::string(u.port);
  return s + u.path;
}

void check_round_trip(const url_parts &u) {
  for (int form = 0; form < 4; form++) {
    std::string again = serialise(u, form & 1, form & 2);
    url_parts v;
    check(parse_url(again.c_str(), &v) == URL_OK && same_parts(u, v));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  url_parts u;
  if (parse_url(text.c_str(), &u) != URL_OK)
    return 0;
  check_request(u);
  check_parts(text.c_str(), u);
  check_round_trip(u);
  return 0;
}
