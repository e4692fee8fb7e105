#include "peer_text.h"

#include "net_system.h"
#include <cstdio>
#include <cstring>
#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

namespace mirvo {

namespace {

constexpr size_t CUT_MARK_ROOM = 40; // "...(N more bytes)" or ", ... and N more"
constexpr size_t ELEMENT_SIZE = 200; // one name or entry of a list
constexpr char hex_digits[] = "0123456789ABCDEF";

// Inside values of a distinguished name, and inside one alternative name
// of a list joined by ", ".
constexpr char name_value_specials[] = ",+\"<>;=#";
constexpr char list_item_specials[] = ", ";

// Writes bytes escaped into out[0..room); stops before the first byte
// whose form does not fit. Returns the characters written; *taken says how
// many bytes they show.
size_t escape_into(char *out, size_t room, const unsigned char *bytes, size_t n,
                   const char *specials, size_t *taken) {
  size_t len = 0, i = 0;
  for (; i < n; i++) {
    unsigned char b = bytes[i];
    bool plain = b >= 0x20 && b <= 0x7e && b != '\\' && !strchr(specials, b);
    size_t need = plain ? 1 : 3;
    if (len + need > room)
      break;
    if (plain) {
      out[len++] = static_cast<char>(b);
    } else {
      out[len++] = '\\';
      out[len++] = hex_digits[b >> 4];
      out[len++] = hex_digits[b & 0xf];
    }
  }
  *taken = i;
  return len;
}

// Elements joined into one text, as many as fit, the rest counted at the
// end: ", ... and N more".
struct text_list {
  char *out;
  size_t size;
  size_t len;
  int shown;
  bool cut;
};

void list_init(text_list *l, char *out, size_t size) {
  l->out = out;
  l->size = size;
  l->len = 0;
  l->shown = 0;
  l->cut = false;
  out[0] = 0;
}

// False, and nothing added, once an element does not fit; every later one
// is then refused too, so that the count at the end stays true.
bool list_add(text_list *l, const char *separator, const char *element) {
  size_t sep = l->shown > 0 ? strlen(separator) : 0, n = strlen(element);
  if (l->cut || l->len + sep + n + CUT_MARK_ROOM >= l->size) {
    l->cut = true;
    return false;
  }
  memcpy(l->out + l->len, separator, sep);
  memcpy(l->out + l->len + sep, element, n);
  l->len += sep + n;
  l->out[l->len] = 0;
  l->shown++;
  return true;
}

// The count of the rest follows a separator, which no element holds
// unescaped: "a, b, ... and 3 more" cannot be read as a fourth element.
void list_finish(text_list *l, const char *separator, int total, const char *when_empty) {
  if (l->cut)
    snprintf(l->out + l->len, l->size - l->len, "%s... and %d more", l->shown ? separator : "",
             total - l->shown);
  else if (l->shown == 0)
    snprintf(l->out, l->size, "%s", when_empty);
}

// One name entry, "CN=value": its value as UTF-8 when it converts, else
// its bytes as they are.
void entry_text(const X509_NAME_ENTRY *entry, char *out, size_t out_size) {
  const ASN1_OBJECT *object = X509_NAME_ENTRY_get_object(entry);
  int nid = OBJ_obj2nid(object);
  char label[96];
  if (nid != NID_undef && OBJ_nid2sn(nid))
    snprintf(label, sizeof label, "%s=", OBJ_nid2sn(nid));
  else if (OBJ_obj2txt(label, sizeof label - 1, object, 1) > 0)
    strcat(label, "=");
  else
    snprintf(label, sizeof label, "?=");
  const ASN1_STRING *value = X509_NAME_ENTRY_get_data(entry);
  unsigned char *utf8 = nullptr;
  int n = ASN1_STRING_to_UTF8(&utf8, value);
  if (n >= 0) {
    peer_text_field(out, out_size, label, utf8, static_cast<size_t>(n), name_value_specials);
    OPENSSL_free(utf8);
    return;
  }
  int raw = ASN1_STRING_length(value);
  peer_text_field(out, out_size, label, ASN1_STRING_get0_data(value),
                  raw > 0 ? static_cast<size_t>(raw) : 0, name_value_specials);
}

const unsigned char *string_bytes(const ASN1_STRING *s, size_t *n) {
  int length = s ? ASN1_STRING_length(s) : 0;
  *n = length > 0 ? static_cast<size_t>(length) : 0;
  return *n > 0 ? ASN1_STRING_get0_data(s) : nullptr;
}

// One alternative name, "DNS:example.com", labelled by its kind.
void alt_name_text(const GENERAL_NAME *g, char *out, size_t out_size) {
  size_t n = 0;
  const unsigned char *bytes = nullptr;
  const char *label = nullptr;
  switch (g->type) {
  case GEN_DNS:
    label = "DNS:";
    bytes = string_bytes(g->d.dNSName, &n);
    break;
  case GEN_EMAIL:
    label = "email:";
    bytes = string_bytes(g->d.rfc822Name, &n);
    break;
  case GEN_URI:
    label = "URI:";
    bytes = string_bytes(g->d.uniformResourceIdentifier, &n);
    break;
  case GEN_IPADD: {
    bytes = string_bytes(g->d.iPAddress, &n);
    char ip[INET6_ADDRSTRLEN];
    if ((n == 4 || n == 16) && inet_ntop(n == 4 ? AF_INET : AF_INET6, bytes, ip, sizeof ip)) {
      snprintf(out, out_size, "IP:%s", ip);
      return;
    }
    label = "IP bytes:"; // not an address: its bytes as they are
    break;
  }
  case GEN_DIRNAME: {
    char name[ELEMENT_SIZE];
    peer_name_text(g->d.directoryName, name, sizeof name);
    peer_text_field(out, out_size, "DirName:", reinterpret_cast<const unsigned char *>(name),
                    strlen(name), list_item_specials);
    return;
  }
  case GEN_RID: {
    char oid[96];
    if (OBJ_obj2txt(oid, sizeof oid, g->d.registeredID, 1) <= 0)
      snprintf(oid, sizeof oid, "?");
    snprintf(out, out_size, "RID:%s", oid);
    return;
  }
  case GEN_OTHERNAME:
    snprintf(out, out_size, "othername");
    return;
  case GEN_X400:
    snprintf(out, out_size, "X400Name");
    return;
  case GEN_EDIPARTY:
    snprintf(out, out_size, "EdiPartyName");
    return;
  default:
    snprintf(out, out_size, "name of kind %d", g->type);
    return;
  }
  peer_text_field(out, out_size, label, bytes, n, list_item_specials);
}

// The alternative names, or null with why in out.
GENERAL_NAMES *alt_names(X509 *cert, char *out, size_t out_size) {
  int crit = 0;
  GENERAL_NAMES *names =
      static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, &crit, nullptr));
  if (!names)
    snprintf(out, out_size, "%s",
             crit == -1   ? "none"
             : crit == -2 ? "unreadable: more than one names extension"
                          : "unreadable: a malformed names extension");
  return names;
}

} // namespace

void peer_text_field(char *out, size_t out_size, const char *label, const unsigned char *bytes,
                     size_t n, const char *specials) {
  size_t len = strlen(label);
  if (len > out_size - 1 - CUT_MARK_ROOM)
    len = out_size - 1 - CUT_MARK_ROOM;
  memcpy(out, label, len);
  size_t taken = 0;
  size_t room = out_size - 1 - len;
  // Everything, when it fits; else as much as leaves room for the mark.
  size_t written = escape_into(out + len, room, bytes, n, specials, &taken);
  if (taken < n)
    written = escape_into(out + len, room - CUT_MARK_ROOM, bytes, n, specials, &taken);
  len += written;
  out[len] = 0;
  if (taken < n)
    snprintf(out + len, out_size - len, "...(%zu more bytes)", n - taken);
}

void peer_name_text(const X509_NAME *name, char *out, size_t out_size) {
  text_list l;
  list_init(&l, out, out_size);
  int count = X509_NAME_entry_count(name);
  int previous_set = -1;
  for (int i = count - 1; i >= 0; i--) {
    const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
    char one[ELEMENT_SIZE];
    entry_text(entry, one, sizeof one);
    int set = X509_NAME_ENTRY_set(entry);
    if (!list_add(&l, set == previous_set ? "+" : ",", one))
      break;
    previous_set = set;
  }
  list_finish(&l, ",", count, "(empty)");
}

void peer_time_text(const ASN1_TIME *time, char *out, size_t out_size) {
  BIO *mem = BIO_new(BIO_s_mem());
  if (!mem) {
    snprintf(out, out_size, "(unknown)");
    return;
  }
  ASN1_TIME_print(mem, time);
  char *data = nullptr;
  long n = BIO_get_mem_data(mem, &data);
  peer_text_field(out, out_size, "", reinterpret_cast<const unsigned char *>(data),
                  n > 0 ? static_cast<size_t>(n) : 0, "");
  BIO_free(mem);
}

int peer_alt_names_text(X509 *cert, char *out, size_t out_size, int *shown) {
  if (shown)
    *shown = 0;
  GENERAL_NAMES *names = alt_names(cert, out, out_size);
  if (!names)
    return 0;
  text_list l;
  list_init(&l, out, out_size);
  int total = sk_GENERAL_NAME_num(names);
  for (int i = 0; i < total; i++) {
    char one[ELEMENT_SIZE];
    alt_name_text(sk_GENERAL_NAME_value(names, i), one, sizeof one);
    if (!list_add(&l, ", ", one))
      break;
  }
  list_finish(&l, ", ", total, "none");
  GENERAL_NAMES_free(names);
  if (shown)
    *shown = l.shown;
  return total;
}

void peer_match_text(X509 *cert, const char *host, const char *peername, char *out,
                     size_t out_size) {
  char why[PEER_TEXT_SIZE];
  char shown_host[ELEMENT_SIZE];
  peer_text_field(shown_host, sizeof shown_host, "", reinterpret_cast<const unsigned char *>(host),
                  strlen(host), "");
  // The host was checked as an address exactly when it is an address literal.
  unsigned char address[16];
  size_t address_size = inet_pton(AF_INET, host, address) == 1    ? 4
                        : inet_pton(AF_INET6, host, address) == 1 ? 16
                                                                  : 0;
  bool by_address = address_size > 0;
  size_t peer_size = peername ? strlen(peername) : 0;
  GENERAL_NAMES *names = alt_names(cert, why, sizeof why);
  int total = names ? sk_GENERAL_NAME_num(names) : 0;
  for (int i = 0; i < total; i++) {
    const GENERAL_NAME *g = sk_GENERAL_NAME_value(names, i);
    size_t n = 0, want_size = by_address ? address_size : peer_size;
    const unsigned char *bytes = nullptr;
    const unsigned char *want =
        by_address ? address : reinterpret_cast<const unsigned char *>(peername);
    if (by_address && g->type == GEN_IPADD)
      bytes = string_bytes(g->d.iPAddress, &n);
    else if (!by_address && g->type == GEN_DNS)
      bytes = string_bytes(g->d.dNSName, &n);
    if (!bytes || n != want_size || memcmp(bytes, want, n) != 0)
      continue;
    char one[ELEMENT_SIZE];
    alt_name_text(g, one, sizeof one);
    snprintf(out, out_size, "%s by %s (name %d of %d)", shown_host, one, i + 1, total);
    GENERAL_NAMES_free(names);
    return;
  }
  GENERAL_NAMES_free(names);
  if (!by_address && peername) {
    // Without a DNS name to match, the check falls back on the common name.
    char one[ELEMENT_SIZE];
    peer_text_field(one, sizeof one, "CN=", reinterpret_cast<const unsigned char *>(peername),
                    peer_size, name_value_specials);
    snprintf(out, out_size, "%s by the subject's %s", shown_host, one);
    return;
  }
  snprintf(out, out_size, "%s (the name that matched is not known)", shown_host);
}

} // namespace mirvo
