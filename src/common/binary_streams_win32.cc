// The Windows C runtime opens descriptors 0, 1 and 2 in text mode.
#include "binary_streams.h"

#include <fcntl.h>
#include <io.h>

extern "C" void kit_binary_std_streams(void) {
  // _setmode fails harmlessly (EBADF) on a stream the parent did not give.
  for (int fd = 0; fd <= 2; ++fd)
    (void)_setmode(fd, _O_BINARY);
}
