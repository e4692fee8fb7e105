#include "input.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "output.h"
#include "terminal.h"

input_state input;

// Two bytes past the capacity hold the end mark.
static constexpr int SPARE_BYTES = 2;

void input_init() {
  input.capacity = INPUT_INITIAL_CAPACITY;
  input.buffer =
      static_cast<unsigned char *>(malloc(INPUT_INITIAL_CAPACITY + SPARE_BYTES + INPUT_OVERREAD));
  if (!input.buffer)
    output_fatal("out of dynamic memory in yy_create_buffer()");
  input.buffer[0] = 0;
  input.token = input.cursor = input.marker = input.limit = input.buffer;
  input.dropped = 0;
  input.read_size = INPUT_READ_SIZE;
  input.interactive = kit_is_terminal(0);
  input.end_pending = false;
  input.stream_ended = false;
}

void input_release() {
  free(input.buffer);
  input.buffer = nullptr;
}

int64_t input_grown_capacity(int64_t capacity) {
  int64_t grown = capacity * 2;
  if (grown > INT_MAX)
    grown = capacity + capacity / 8;
  // The capacity is an int's worth at most; past that the buffer cannot grow.
  if (grown > INT_MAX || grown <= capacity)
    return 0;
  return grown;
}

static void grow(size_t kept) {
  while (input.capacity - static_cast<int64_t>(kept) - 1 <= 0) {
    int64_t grown = input_grown_capacity(input.capacity);
    void *bigger =
        grown ? realloc(input.buffer, static_cast<size_t>(grown) + SPARE_BYTES + INPUT_OVERREAD)
              : nullptr;
    if (!bigger)
      output_fatal("fatal error - scanner input buffer overflow");
    input.buffer = static_cast<unsigned char *>(bigger);
    input.capacity = grown;
  }
}

// One read of up to most bytes, taken again when a signal interrupts it.
// At the end of input the stream is marked ended and 0 comes back.
static size_t read_some(unsigned char *to, size_t most) {
  for (;;) {
    ssize_t n = read(0, to, most);
    if (n > 0)
      return static_cast<size_t>(n);
    if (n == 0) {
      input.stream_ended = true;
      return 0;
    }
    if (errno != EINTR)
      output_fatal("input in flex scanner failed");
  }
}

// Byte by byte up to and including a newline, so a typed line is scanned
// as soon as it is complete.
static size_t read_line(unsigned char *to, size_t most) {
  size_t got = 0;
  while (got < most && read_some(to + got, 1) == 1)
    if (to[got++] == '\n')
      break;
  return got;
}

bool input_fill() {
  if (input.cursor > input.limit)
    output_fatal("fatal flex scanner internal error--end of buffer missed");
  if (input.end_pending)
    return true;

  // Keep the match in progress, moved to the start of the buffer.
  size_t kept = static_cast<size_t>(input.limit - input.token);
  size_t cursor_at = static_cast<size_t>(input.cursor - input.token);
  // A marker left from an earlier match is not used again; any value will do.
  size_t marker_at =
      input.marker < input.token ? 0 : static_cast<size_t>(input.marker - input.token);
  // A match that already starts the buffer stays where it is: a long one
  // would otherwise be copied onto itself at every read.
  if (input.token != input.buffer) {
    memmove(input.buffer, input.token, kept);
    input.dropped += input.token - input.buffer;
  }
  grow(kept);

  size_t room = static_cast<size_t>(input.capacity - static_cast<int64_t>(kept) - 1);
  size_t most = room < input.read_size ? room : input.read_size;
  unsigned char *to = input.buffer + kept;
  size_t got = 0;
  if (!input.stream_ended)
    got = input.interactive ? read_line(to, most) : read_some(to, most);

  input.token = input.buffer;
  input.cursor = input.buffer + cursor_at;
  input.marker = input.buffer + marker_at;
  input.limit = input.buffer + kept + got;
  input.buffer[kept + got] = 0;
  if (got > 0)
    return false;
  if (kept > 0)
    input.end_pending = true;
  return true;
}
