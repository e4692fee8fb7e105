// The default body handler: standard output, where a reader that has gone
// is a failed write to report, not a SIGPIPE that ends the host.
#pragma once

#include <cstddef>

namespace mirvo {

// Writes size bytes through the stream; false when not all of them went.
bool stdout_body_write(const char *data, size_t size);

// Flushes what the stream still holds; false when that failed.
bool stdout_body_flush();

} // namespace mirvo
