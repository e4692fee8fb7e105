// No configuration file on Windows. The library is built not to load one
// of its own accord (no-autoload-config), but the 3.0 series still asks for
// it when it first looks through its providers; settled here as "none",
// those asks load nothing.
#include "tls_config.h"

#include <openssl/ssl.h>

namespace mirvo {

void tls_settle_config() {
  OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
}

} // namespace mirvo
