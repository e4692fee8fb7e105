// The scanner's input buffer: standard input read into one growable buffer
// that holds the match in progress and the bytes read ahead of it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int INPUT_INITIAL_CAPACITY = 16384;
constexpr int INPUT_READ_SIZE = 8192;
// Bytes past the end mark that may be read (never used as input), so that
// short token texts can be copied out in whole chunks.
constexpr int INPUT_OVERREAD = 32;

struct input_state {
  unsigned char *buffer; // capacity bytes, two spare ones for the end mark, INPUT_OVERREAD
  int64_t capacity;
  // The automaton's positions, saved here around a refill.
  const unsigned char *token;  // first byte of the match in progress
  const unsigned char *cursor; // next byte to look at
  const unsigned char *marker; // end of the longest complete match seen
  const unsigned char *limit;  // end of the buffered bytes; *limit is 0
  int64_t dropped;             // bytes of the stream before buffer[0], moved out by refills
  size_t read_size;            // largest read of one refill: INPUT_READ_SIZE (fuzzing lowers it)
  bool interactive;            // standard input is a terminal: read up to each newline
  bool end_pending;            // a read gave nothing while a match was in progress
  bool stream_ended;           // a read returned end of input; the stream stays at its end
};

extern input_state input;

// Sets up the buffer on standard input (descriptor 0).
void input_init();
void input_release();

// Called when the automaton reaches limit: keeps the match in progress,
// reads more. Returns false when bytes were added, true at the end of input.
bool input_fill();

// Capacity after one growth step from capacity, or 0 when no larger buffer
// can be described by a signed 32-bit size.
int64_t input_grown_capacity(int64_t capacity);
