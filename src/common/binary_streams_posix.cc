// POSIX descriptors carry bytes as they are: nothing to do.
#include "binary_streams.h"

extern "C" void kit_binary_std_streams(void) {}
