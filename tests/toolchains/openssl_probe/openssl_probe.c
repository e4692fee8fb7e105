/* Prints the version of the OpenSSL it runs with, after making a TLS client
   context (which needs both libssl and libcrypto). */
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <stdio.h>

int main(void) {
  SSL_CTX *context = SSL_CTX_new(TLS_client_method());
  if (!context)
    return 1;
  SSL_CTX_free(context);
  puts(OpenSSL_version(OPENSSL_VERSION));
  return 0;
}
