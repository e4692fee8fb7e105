// Setting the tests' own environment, as each system's C library does it.
#pragma once

// Sets name to value in this process's environment, or removes it when
// value is null; getenv sees the change at once.
void set_test_env(const char *name, const char *value);
