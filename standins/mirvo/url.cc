/*
 * Splits a URL in one left-to-right pass: p moves past scheme, host and port, and what remains is
 * copied as the path. A refusal returns at once and leaves the output partly filled, so the parts
 * are complete only after URL_OK. url_host_header later joins host and port again from those
 * parts.
 */
#include "url.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "net.h"

namespace mirvo {

namespace {

bool is_scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool is_ipv6_char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

} // namespace

url_status parse_url(const char *url, url_parts *out) {
  memset(out, 0, sizeof *out);
  const char *p = url;

  // A scheme is letters and the like up to "://"; anything else is a host.
  const char *sep = strstr(p, "://");
  if (sep) {
    const char *q = p;
    while (q < sep && is_scheme_char(*q))
      q++;
    if (q == sep && sep > p) {
      size_t n = static_cast<size_t>(sep - p);
      // Cutting to 31 characters cannot produce a false match with "http" or "https".
      if (n >= sizeof out->scheme)
        n = sizeof out->scheme - 1;
      memcpy(out->scheme, p, n);
      out->scheme[n] = 0;
      out->secure = strcasecmp(out->scheme, "https") == 0;
      if (!out->secure && strcasecmp(out->scheme, "http") != 0)
        return URL_UNSUPPORTED_SCHEME;
      p = sep + 3;
    }
  }

  // Host.
  size_t n = 0;
  if (*p == '[') {
    p++;
    while (p[n] && p[n] != ']' && is_ipv6_char(p[n]))
      n++;
    if (p[n] != ']' || n == 0)
      return URL_BAD;
    out->ipv6_literal = true;
  } else {
    while (p[n] && is_host_char(p[n]))
      n++;
    if (n == 0)
      return URL_BAD;
  }
  if (n >= sizeof out->host)
    return URL_BAD;
  memcpy(out->host, p, n);
  out->host[n] = 0;
  // The resolver would take "[1]" or "[127.0.0.1]" for IPv4 addresses.
  if (out->ipv6_literal && !net_is_ipv6_text(out->host))
    return URL_BAD;
  p += n;
  if (out->ipv6_literal)
    p++;

  // Port.
  strcpy(out->port, out->secure ? "443" : "80");
  if (*p == ':') {
    p++;
    unsigned long value = 0;
    size_t digits = 0;
    // Stopping at six digits keeps value from overflowing, and six are already too many.
    while (p[digits] >= '0' && p[digits] <= '9' && digits < 6) {
      value = value * 10 + static_cast<unsigned long>(p[digits] - '0');
      digits++;
    }
    if (digits == 0 || digits > 5 || value == 0 || value > 65535)
      return URL_BAD;
    // Printing the number drops leading zeros: "00080" is stored as "80", which url_host_header
    // can compare as text.
    snprintf(out->port, sizeof out->port, "%lu", value);
    p += digits;
  }

  // Path, query included, fragment dropped.
  if (*p != 0 && *p != '/' && *p != '?' && *p != '#')
    return URL_BAD;
  size_t len = 0;
  // "host?q=1" gets the path "/?q=1".
  if (*p != '/')
    out->path[len++] = '/';
  for (; *p && *p != '#'; p++) {
    // Unsigned, so bytes from 0x80 up are not taken for negative values and refused as controls.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7f)
      return URL_BAD;
    // Keeps one byte for the NUL; a longer path is refused, not cut.
    if (len + 1 >= sizeof out->path)
      return URL_BAD;
    out->path[len++] = static_cast<char>(c);
  }
  out->path[len] = 0;
  return URL_OK;
}

void url_host_header(const url_parts *url, char *out, size_t out_size) {
  const char *open = url->ipv6_literal ? "[" : "";
  const char *close = url->ipv6_literal ? "]" : "";
  if (strcmp(url->port, url->secure ? "443" : "80") == 0)
    snprintf(out, out_size, "%s%s%s", open, url->host, close);
  else
    snprintf(out, out_size, "%s%s%s:%s", open, url->host, close, url->port);
}

} // namespace mirvo
