// OpenSSL's own default on POSIX: the system's configuration, read on first
// use.
#include "tls_config.h"

namespace mirvo {

void tls_settle_config() {}

} // namespace mirvo
