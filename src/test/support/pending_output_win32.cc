// pending_output_bytes (diagnostics.h) for the Windows C runtime, which
// has no call for it: the bytes between the buffer's start and its write
// position of a stream that is writing.
#include "diagnostics.h"

size_t pending_output_bytes(FILE *stream) {
  if (!(stream->_flag & _IOWRT) || stream->_base == nullptr || stream->_ptr < stream->_base)
    return 0;
  return static_cast<size_t>(stream->_ptr - stream->_base);
}
