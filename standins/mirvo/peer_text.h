// Texts made from what the peer sent (certificate fields, the chosen
// protocol) for one-line infos: every byte shown in printable ASCII, and
// every cut said where it is made and how much it left out.
#pragma once

#include <cstddef>

struct x509_st;
struct X509_name_st;
struct asn1_string_st;

namespace mirvo {

// Room for one text with its NUL; an info holds any of them with its words.
constexpr size_t PEER_TEXT_SIZE = 512;

// bytes[0..n) into out: label first, then each byte as itself, or as \XX
// (two upper-case hexadecimal digits) when it is outside ' '..'~', a
// backslash, or one of specials. When not all fit, as many as do and
// "...(N more bytes)". out_size is at least 64.
void peer_text_field(char *out, size_t out_size, const char *label, const unsigned char *bytes,
                     size_t n, const char *specials);

// "CN=name,O=org" in the order RFC 4514 writes it (the last entry first),
// '+' between the parts of one multi-valued entry; ',', '+' and the like
// inside values escaped. Cut with ",... and N more" when it does not fit.
void peer_name_text(const X509_name_st *name, char *out, size_t out_size);

// Room for a time, so that a line holds two.
constexpr size_t PEER_TIME_SIZE = 128;

// As ASN1_TIME_print writes it (whose fraction of a second may be long).
void peer_time_text(const asn1_string_st *time, char *out, size_t out_size);

// The certificate's alternative names in its order, "DNS:a, IP:127.0.0.1",
// commas and spaces inside names escaped; cut with ", ... and N more" when
// they do not fit. Says so when there are none or they cannot be read.
// Returns how many names the certificate holds; *shown (when shown is not
// null), how many the text shows.
int peer_alt_names_text(x509_st *cert, char *out, size_t out_size, int *shown);

// Which of cert's names matched host: "IP:127.0.0.1 (name 2 of 3)" when host
// is an address literal, else the alternative name equal to peername (as the
// name check reports it), or the subject's common name when none is.
void peer_match_text(x509_st *cert, const char *host, const char *peername, char *out,
                     size_t out_size);

} // namespace mirvo
