// Every text the transfer layer writes about a server certificate, from a
// certificate decoded out of arbitrary DER: printable ASCII, within its
// room, and every cut counted (the entries or names shown plus the count
// after the cut are all there are). The bytes after the certificate are a
// host to check it for, as are its own first names.
#include <arpa/inet.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "peer_text.h"

using namespace mirvo;

namespace {

void check_text(const char *text, size_t room = PEER_TEXT_SIZE) {
  size_t n = strlen(text);
  if (n == 0 || n >= room)
    abort();
  for (size_t i = 0; i < n; i++)
    if (text[i] < 0x20 || text[i] > 0x7e)
      abort();
}

// How many elements text shows, split at separator (which values never
// hold unescaped); *more is the count in the mark that may end it,
// "<separator>... and N more", or 0.
int count_elements(const char *text, const char *separator, int *more) {
  std::string s = text, mark = std::string(separator) + "... and ";
  *more = 0;
  size_t cut = s.find(mark);
  if (cut == std::string::npos && s.rfind("... and ", 0) == 0)
    cut = 0, mark = "... and ";
  if (cut != std::string::npos) {
    *more = atoi(s.c_str() + cut + mark.size());
    if (*more <= 0 || s.substr(cut) != mark + std::to_string(*more) + " more")
      abort();
    s.resize(cut);
  }
  if (s.empty())
    return 0;
  int count = 1;
  for (size_t at = s.find(separator); at != std::string::npos;
       at = s.find(separator, at + strlen(separator)))
    count++;
  return count;
}

void check_name(const X509_NAME *name) {
  char text[PEER_TEXT_SIZE];
  peer_name_text(name, text, sizeof text);
  check_text(text);
  int entries = X509_NAME_entry_count(name), more = 0;
  // The parts of a multi-valued entry are joined by '+', entries by ','.
  std::string joined = text;
  for (char &c : joined)
    c = c == '+' ? ',' : c;
  int shown = strcmp(text, "(empty)") == 0 ? 0 : count_elements(joined.c_str(), ",", &more);
  if (shown + more != entries)
    abort();
}

// Which alternative name the text's end, " (name k of n)", points at, or
// 0 when it names none. (The host before it is the caller's own text.)
int named_index(const char *text, int total) {
  std::string s = text;
  size_t at = s.rfind(" (name ");
  int k = 0, n = 0;
  if (at == std::string::npos)
    return 0;
  if (sscanf(s.c_str() + at, " (name %d of %d)", &k, &n) != 2 || n != total || k < 1 || k > total ||
      s.substr(at) != " (name " + std::to_string(k) + " of " + std::to_string(n) + ")")
    abort();
  return k;
}

void check_match(X509 *cert, GENERAL_NAMES *names, const char *host) {
  int total = names ? sk_GENERAL_NAME_num(names) : 0;
  char text[PEER_TEXT_SIZE];
  unsigned char address[16];
  bool v4 = inet_pton(AF_INET, host, address) == 1;
  if (v4 || inet_pton(AF_INET6, host, address) == 1) {
    if (X509_check_ip_asc(cert, host, 0) != 1)
      return;
    peer_match_text(cert, host, nullptr, text, sizeof text);
    check_text(text);
    // An address matches only an alternative name: that one is named.
    int k = named_index(text, total);
    if (k == 0)
      abort();
    const GENERAL_NAME *g = sk_GENERAL_NAME_value(names, k - 1);
    if (g->type != GEN_IPADD || ASN1_STRING_length(g->d.iPAddress) != (v4 ? 4 : 16) ||
        memcmp(ASN1_STRING_get0_data(g->d.iPAddress), address, v4 ? 4 : 16) != 0)
      abort();
    return;
  }
  char *peername = nullptr;
  if (X509_check_host(cert, host, strlen(host), 0, &peername) != 1) {
    OPENSSL_free(peername);
    return;
  }
  peer_match_text(cert, host, peername, text, sizeof text);
  check_text(text);
  bool any_dns = false;
  for (int i = 0; i < total; i++)
    any_dns = any_dns || sk_GENERAL_NAME_value(names, i)->type == GEN_DNS;
  if (any_dns) {
    // A name is then matched only against the DNS names: that one is named.
    int k = named_index(text, total);
    const GENERAL_NAME *g = k > 0 ? sk_GENERAL_NAME_value(names, k - 1) : nullptr;
    size_t n = strlen(peername);
    if (!g || g->type != GEN_DNS || ASN1_STRING_length(g->d.dNSName) != static_cast<int>(n) ||
        memcmp(ASN1_STRING_get0_data(g->d.dNSName), peername, n) != 0)
      abort();
  } else if (!strstr(text, " by the subject's CN=")) {
    abort(); // the common name matched, so the text must say so
  }
  OPENSSL_free(peername);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const unsigned char *p = data;
  X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(size));
  if (!cert)
    return 0;
  check_name(X509_get_subject_name(cert));
  check_name(X509_get_issuer_name(cert));
  char text[PEER_TEXT_SIZE];
  char time[PEER_TIME_SIZE];
  peer_time_text(X509_get0_notBefore(cert), time, sizeof time);
  check_text(time, sizeof time);
  peer_time_text(X509_get0_notAfter(cert), time, sizeof time);
  check_text(time, sizeof time);

  int shown = -1;
  int total = peer_alt_names_text(cert, text, sizeof text, &shown);
  check_text(text);
  int crit = 0;
  GENERAL_NAMES *names =
      static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, &crit, nullptr));
  int more = 0;
  int counted = names && total > 0 ? count_elements(text, ", ", &more) : 0;
  if (total != (names ? sk_GENERAL_NAME_num(names) : 0) || shown != counted ||
      shown + more != total)
    abort();

  // The host after the certificate, then the certificate's own first names.
  size_t rest = size - static_cast<size_t>(p - data);
  std::string host(reinterpret_cast<const char *>(p),
                   strnlen(reinterpret_cast<const char *>(p), rest));
  if (!host.empty())
    check_match(cert, names, host.c_str());
  for (int i = 0; i < total && i < 4; i++) {
    const GENERAL_NAME *g = sk_GENERAL_NAME_value(names, i);
    char own[64] = "";
    if (g->type == GEN_DNS && ASN1_STRING_length(g->d.dNSName) < static_cast<int>(sizeof own))
      memcpy(own, ASN1_STRING_get0_data(g->d.dNSName),
             static_cast<size_t>(ASN1_STRING_length(g->d.dNSName)));
    else if (g->type == GEN_IPADD &&
             (ASN1_STRING_length(g->d.iPAddress) == 4 || ASN1_STRING_length(g->d.iPAddress) == 16))
      inet_ntop(ASN1_STRING_length(g->d.iPAddress) == 4 ? AF_INET : AF_INET6,
                ASN1_STRING_get0_data(g->d.iPAddress), own, sizeof own);
    if (own[0])
      check_match(cert, names, own);
  }
  GENERAL_NAMES_free(names);
  X509_free(cert);
  return 0;
}
