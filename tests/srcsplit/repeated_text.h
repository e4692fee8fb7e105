// Inputs made of one unit repeated, cut to an exact size: the shape of a
// file that opens something over and over and never closes it.
#pragma once

#include <cstddef>
#include <string>

inline std::string repeated(const std::string &unit, size_t size) {
  std::string text;
  while (text.size() < size)
    text += unit;
  text.resize(size);
  return text;
}
