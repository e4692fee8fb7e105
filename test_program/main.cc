// test: start-up, one evaluation of the words, the exit status. The
// evaluation itself is in the evaluator library (evaluator.h).
#include "evaluator.h"

#include <cstdlib>

#include "diagnostics.h"
#include "quote.h"

int main(int argc, char **argv) {
  diagnostic_program_name = argv[0];
  failure_exit_status = 2;
  atexit(check_stdout_at_exit);
  words = argv;
  word_count = argc;
  cursor = 1;
  if (word_count <= 1)
    exit(1);
  bool value = evaluate_by_count(word_count - 1);
  if (cursor != word_count)
    report_syntax_error("extra argument %s", quote_word(words[cursor]));
  exit(value ? 0 : 1);
}
