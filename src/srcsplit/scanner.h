// The scanner entry: applies the token rules to the whole of standard input.
#pragma once

#include <cstddef>

// Returns 0 at the end of input; input_init() must have run.
int yylex();

// Called with every match, in order, when the scanner is built for fuzzing.
void srcsplit_token_seen(const unsigned char *text, size_t length);
