// Splitting a transfer URL into what the connection and the request need.
#pragma once

#include <cstddef>

namespace mirvo {

enum url_status { URL_OK, URL_BAD, URL_UNSUPPORTED_SCHEME };

struct url_parts {
  char host[256];  // without brackets for an IPv6 literal
  char port[6];    // decimal; when absent "80", or "443" for https
  char path[2048]; // from the first '/', "/" when absent; no fragment
  char scheme[32]; // as written, for the refusal message; empty when absent
  bool ipv6_literal;
  bool secure; // https: TLS on the connection
};

// Accepts host[:port][/path] with no scheme, "http://" or "https://"; a host
// in brackets is an IPv6 address, a port a decimal number from 1 to 65535.
// Characters that could break the request line (controls, space) are refused.
url_status parse_url(const char *url, url_parts *out);

// The Host header's value: host, brackets for IPv6, ":port" unless the
// scheme's default.
void url_host_header(const url_parts *url, char *out, size_t out_size);

} // namespace mirvo
