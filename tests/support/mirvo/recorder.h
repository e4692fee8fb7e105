// What a transfer reported, kept for the tests to read: every callback block
// in order, and the body the write handler got.
#pragma once

#include <mirvo.h>

#include <cstddef>
#include <string>
#include <vector>

struct block {
  mirvo_infotype type;
  std::string bytes;
};

struct recorder {
  std::vector<block> blocks;
  std::string body;
};

// The debug callback, userp a recorder. Checks the form of every info text
// (NUL-terminated, not empty, ending in a newline) as it comes.
int record(MIRVO *handle, mirvo_infotype type, char *data, size_t size, void *userp);

// The write handler, userp a recorder.
size_t keep_body(char *data, size_t size, void *userp);

// The bytes of every block of type, in order.
std::string joined(const recorder &r, mirvo_infotype type);

// The last info text, or "" when there is none.
std::string last_info(const recorder &r);
