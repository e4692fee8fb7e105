// A throwaway certificate authority and server certificates, made fresh
// for a test run and written as PEM files into a temporary directory.
#pragma once

#include <string>

struct cert_pair {
  std::string cert; // PEM file of the certificate
  std::string key;  // PEM file of its private key
};

struct test_pki {
  std::string dir;
  std::string ca;           // the trusted authority's certificate
  std::string ca_dir;       // a directory holding it under its hashed name
  cert_pair good;           // for localhost and 127.0.0.1, from the authority
  std::string intermediate; // an authority the authority issued
  cert_pair chained;        // good names, from the intermediate, which follows it in its file
  cert_pair wrong_name;     // for other.invalid only
  cert_pair expired;        // good names, validity over a day ago
  cert_pair not_yet_valid;  // good names, valid from tomorrow
  cert_pair self_signed;    // good names, signed by its own key
  cert_pair untrusted;      // good names, from an authority nobody trusts
  // From the authority: a common name with controls, UTF-8 and a comma;
  // hostile_name_count alternative names, "a\0b" first, then "x\x01y, DNS:fake",
  // then n3.invalid and on, and last localhost and 127.0.0.1.
  cert_pair hostile_names;
};

constexpr int hostile_name_count = 3000;

// Makes every file; false with nothing usable when OpenSSL fails.
bool make_test_pki(test_pki *pki);
void remove_test_pki(test_pki *pki);
