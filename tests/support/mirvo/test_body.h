// A body that exercises the trace: CR LF lines, lone CR and LF, controls
// and high bytes, long enough for many rows and several receives.
#pragma once

#include <string>

std::string mixed_body();
