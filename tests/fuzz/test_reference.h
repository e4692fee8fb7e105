// The reference evaluator of the `test` fuzz target, and the fixture folder
// whose files its file tests know.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// One name in the fixture folder. A link's facts are those of its target
// (another entry, or a name that does not exist), except for the link test.
struct fixture_entry {
  const char *name;
  char kind; // 'f' regular, 'd' folder, 'p' FIFO, 's' socket, 'c' or 'b' device, 'l' link,
             // 'h' a second name of `target`
  const char *target;
  mode_t mode; // permission and set-id bits
  const char *content;
  int64_t mtime_sec;
  long mtime_nsec;
  bool present; // set when the harness made it
};

extern fixture_entry fixture[];
extern const size_t fixture_size;

struct reference_outcome {
  int status;      // 0, 1 or 2
  std::string err; // the whole of standard error
  bool exact;      // false when a file test named something outside the fixture:
                   // a status of 0 or 1 then says nothing
};

// words[0] is the invocation name. Whether a descriptor is a terminal is
// asked of the system.
reference_outcome test_reference(const std::vector<std::string> &words);
