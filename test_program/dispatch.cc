// The choice of rule by the number of words, the one- to four-word rules,
// and the two ways the evaluator stops on a syntax error.
#include "evaluator.h"

#include <cstdio>
#include <cstdlib>

#include "diagnostics.h"
#include "quote.h"

char **words;
int word_count;
int cursor;

namespace {

bool four_word_rule() {
  if (word_is(words[cursor], "!")) {
    if (++cursor >= word_count)
      report_missing_argument();
    return !three_word_rule();
  }
  if (word_is(words[cursor], "(") && word_is(words[cursor + 3], ")")) {
    ++cursor;
    bool value = two_word_rule();
    ++cursor; // the ")", not looked at again
    return value;
  }
  return eval_expression();
}

} // namespace

void report_syntax_error(const char *format, const char *word) {
  // No locale here: these texts do not depend on it, and quoting selects it
  // itself before its printable test.
  fprintf(stderr, "%s: ", words[0]);
  fprintf(stderr, format, word);
  fflush(stderr);
  exit(2);
}

void report_missing_argument() {
  report_syntax_error("missing argument after %s", quote_word(words[word_count - 1]));
}

bool two_word_rule() {
  const char *first = words[cursor];
  if (word_is(first, "!")) {
    bool value = words[cursor + 1][0] == '\0';
    cursor += 2;
    return value;
  }
  if (is_dash_word(first)) {
    if (is_unary_operator(first))
      return eval_unary();
    report_syntax_error("%s: unary operator expected\n", first);
  }
  report_missing_argument();
}

bool three_word_rule() {
  const char *first = words[cursor];
  const char *middle = words[cursor + 1];
  const char *last = words[cursor + 2];
  if (is_binary_operator(middle))
    return eval_binary(false);
  if (word_is(first, "!")) {
    if (++cursor >= word_count)
      report_missing_argument();
    return !two_word_rule();
  }
  if (word_is(first, "(") && word_is(last, ")")) {
    cursor += 3;
    return middle[0] != '\0';
  }
  if (word_is(middle, "-a") || word_is(middle, "-o"))
    return eval_expression();
  report_syntax_error("%s: binary operator expected\n", middle);
}

bool evaluate_by_count(int n) {
  switch (n) {
  case 1: {
    bool value = words[cursor][0] != '\0';
    ++cursor;
    return value;
  }
  case 2:
    return two_word_rule();
  case 3:
    return three_word_rule();
  case 4:
    return four_word_rule();
  default:
    return eval_expression();
  }
}
