// A body that exercises the trace: CR LF lines, lone CR and LF, controls
// and high bytes, long enough for many rows and several receives.
#pragma once

#include <string>

std::string mixed_body();

// Writes bytes to path; false when it could not.
bool write_test_file(const std::string &path, const std::string &bytes);
