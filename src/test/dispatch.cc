// The choice of rule by the number of words, the one- to four-word rules,
// one whole run over the words, and the two ways the evaluator stops on a
// syntax error.
#include "evaluator.h"

#include <cstdarg>
#include <cstdio>

#include "diagnostics.h"
#include "quote.h"

char **words;
int word_count;
int cursor;

namespace {

rule_result value_of(bool value) {
  return {.value = value, .general = false, .invert = false};
}

// The general expression at `cursor` is still to be read; its value is to be
// inverted when `invert` is set.
rule_result general_expression(bool invert) {
  return {.value = false, .general = true, .invert = invert};
}

rule_result inverted(rule_result r) {
  if (r.general)
    r.invert = !r.invert;
  else
    r.value = !r.value;
  return r;
}

rule_result three_word_selection() {
  const char *first = words[cursor];
  const char *middle = words[cursor + 1];
  const char *last = words[cursor + 2];
  if (is_binary_operator(middle))
    return value_of(eval_binary(false));
  if (word_is(first, "!")) {
    if (++cursor >= word_count)
      report_missing_argument();
    return value_of(!two_word_rule());
  }
  if (word_is(first, "(") && word_is(last, ")")) {
    cursor += 3;
    return value_of(middle[0] != '\0');
  }
  if (word_is(middle, "-a") || word_is(middle, "-o"))
    return general_expression(false);
  report_syntax_error("%s: binary operator expected\n", middle);
}

rule_result four_word_selection() {
  if (word_is(words[cursor], "!")) {
    if (++cursor >= word_count)
      report_missing_argument();
    return inverted(three_word_selection());
  }
  if (word_is(words[cursor], "(") && word_is(words[cursor + 3], ")")) {
    ++cursor;
    bool value = two_word_rule();
    ++cursor; // the ")", not looked at again
    return value_of(value);
  }
  return general_expression(false);
}

bool completed(rule_result r) {
  return r.general ? eval_expression() != r.invert : r.value;
}

} // namespace

void report_syntax_error(const char *format, ...) {
  // No locale here: these texts do not depend on it, and quoting selects it
  // itself before its printable test.
  fprintf(stderr, "%s: ", words[0]);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fflush(stderr);
  end_process(2);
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

rule_result select_by_count(int n) {
  switch (n) {
  case 1: {
    bool value = words[cursor][0] != '\0';
    ++cursor;
    return value_of(value);
  }
  case 2:
    return value_of(two_word_rule());
  case 3:
    return three_word_selection();
  case 4:
    return four_word_selection();
  default:
    return general_expression(false);
  }
}

bool evaluate_by_count(int n) {
  return completed(select_by_count(n));
}

int evaluate_words(int count, char **vector) {
  words = vector;
  word_count = count;
  cursor = 1;
  if (word_count <= 1)
    return 1;
  bool value = evaluate_by_count(word_count - 1);
  if (cursor != word_count)
    report_syntax_error("extra argument %s", quote_word(words[cursor]));
  return value ? 0 : 1;
}
