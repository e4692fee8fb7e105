// Option tables for the tests, built the way a host fills them.
#pragma once

#include "argbridge.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace argbridge_test {

constexpr uint32_t type_bits(unsigned type) {
  return type << ARGBRIDGE_ARG_TYPE_SHIFT;
}

struct list_deleter {
  void operator()(stacked_arg_list *list) const { std::free(list); }
};
using list_ptr = std::unique_ptr<stacked_arg_list, list_deleter>;

// A stacked list holding the given texts (which must outlive it).
inline list_ptr make_list(const std::vector<const char *> &entries) {
  size_t size = sizeof(stacked_arg_list) + entries.size() * sizeof(const char *);
  auto *list = static_cast<stacked_arg_list *>(std::calloc(1, size));
  list->entry_count = static_cast<int32_t>(entries.size());
  for (size_t i = 0; i < entries.size(); i++)
    list->entries[i] = entries[i];
  return list_ptr(list);
}

inline option_desc make_desc(const char *name, uint32_t flags, uint16_t max_count = 1,
                             uint16_t occurrence_count = 0) {
  option_desc d;
  std::memset(&d, 0xA5, sizeof d); // reserved bytes hold junk in a real host
  d.name = name;
  d.state_flags = flags;
  d.max_count = max_count;
  d.occurrence_count = occurrence_count;
  // The whole union: with LLP64 (64-bit Windows) a long is narrower than a
  // pointer, and zeroing the number would leave junk in the text's upper bytes.
  std::memset(&d.arg_value, 0, sizeof d.arg_value);
  d.stacked_args = nullptr;
  return d;
}

inline option_set make_set(std::vector<option_desc> &descs) {
  option_set set;
  std::memset(&set, 0x5A, sizeof set);
  set.descriptors = descs.data();
  set.descriptor_count = static_cast<int32_t>(descs.size());
  return set;
}

} // namespace argbridge_test
