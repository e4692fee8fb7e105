// The reference scanner of the srcsplit fuzz target.
#pragma once

#include <stddef.h>
#include <string>

// The standard output and standard error srcsplit should write for data.
void srcsplit_reference(const unsigned char *data, size_t size, bool filter, std::string &out,
                        std::string &err);
