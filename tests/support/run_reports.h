// What both systems' runners report the same way, and the clock of their
// deadlines. For run_program_<system>.cc only.
#pragma once

#include <string>

#include "run_program.h"

namespace kit_test {

// Marks started as never started: its collection answers status 127 with
// "run_program: cannot start <program>: <step>: <reason>" on standard error.
void fail_start(started_program &started, const std::string &step, const std::string &reason);

// Fails the running test for a program whose deadline passed; called once
// the runner has ended it.
void report_deadline(const started_program &started);

// Milliseconds on a clock that only moves forward.
long long now_ms();

// Milliseconds left until started's deadline, at least 0.
int ms_left(const started_program &started);

} // namespace kit_test
