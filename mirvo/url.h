// Splitting a transfer URL into what the connection and the request need.
#pragma once

#include <stddef.h>

enum url_status { URL_OK, URL_BAD, URL_UNSUPPORTED_SCHEME };

struct url_parts {
  char host[256];  // without brackets for an IPv6 literal
  char port[6];    // decimal, "80" when absent
  char path[2048]; // from the first '/', "/" when absent; no fragment
  char scheme[32]; // as written, for the refusal message; empty when absent
  bool ipv6_literal;
};

// Accepts host[:port][/path] with no scheme or with "http://". Characters
// that could break the request line (controls, space) are refused.
url_status parse_url(const char *url, url_parts *out);

// The Host header's value: host, brackets for IPv6, ":port" unless 80.
void url_host_header(const url_parts *url, char *out, size_t out_size);
