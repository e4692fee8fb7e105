// test: start-up, one evaluation of the words, the exit status. The
// evaluation itself is in the evaluator library (evaluator.h).
#include "evaluator.h"

#include <cstdlib>

#include "binary_streams.h"
#include "command_words.h"
#include "diagnostics.h"

int main(int argc, char **argv) {
  kit_binary_std_streams();
  diagnostic_program_name = argv[0];
  failure_exit_status = 2;
  atexit(check_stdout_at_exit);
  // Where the system's own words differ from the C runtime's (Windows), the
  // diagnostics name the program as the words do.
  char **vector = command_words(&argc, argv);
  diagnostic_program_name = vector[0];
  exit(evaluate_words(argc, vector));
}
