/*
 * Appends what a transfer hands over to the recorder passed as userp, and reads it back by block
 * type.
 */
#include "recorder.h"

#include <gtest/gtest.h>

#include <cstring>

int record(MIRVO *, mirvo_infotype type, char *data, size_t size, void *userp) {
  // A failed EXPECT does not return, so a malformed text is still kept below.
  if (type == MIRVOINFO_TEXT) {
    EXPECT_EQ(data[size], '\0');
    EXPECT_EQ(strlen(data), size);
    EXPECT_TRUE(size > 0 && data[size - 1] == '\n') << data;
  }
  static_cast<recorder *>(userp)->blocks.push_back({type, std::string(data, size)});
  return 0;
}

size_t keep_body(char *data, size_t size, void *userp) {
  static_cast<recorder *>(userp)->body.append(data, size);
  return size;
}

std::string joined(const recorder &r, mirvo_infotype type) {
  std::string s;
  for (const block &b : r.blocks)
    if (b.type == type)
      s += b.bytes;
  return s;
}

std::string last_info(const recorder &r) {
  // i is tested before it drops, so index 0 is visited and an empty list gives no pass.
  for (size_t i = r.blocks.size(); i-- > 0;)
    if (r.blocks[i].type == MIRVOINFO_TEXT)
      return r.blocks[i].bytes;
  return "";
}
