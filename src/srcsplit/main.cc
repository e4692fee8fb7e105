// srcsplit: C source on standard input, one line per token on standard output.
#include <cstring>
#include <unistd.h>

#include "binary_streams.h"
#include "filter.h"
#include "input.h"
#include "output.h"
#include "scanner.h"

int main(int argc, char **argv) {
  kit_binary_std_streams();
  // Only the first argument counts; anything else is ignored.
  filter_init(argc > 1 && strcmp(argv[1], "--filter-snarfage") == 0);
  output_init(argc > 0 ? argv[0] : nullptr, STDOUT_FILENO, STDERR_FILENO);
  input_init();
  yylex();
  output_flush();
  return 0;
}
