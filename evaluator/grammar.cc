// The general expression: "-o" chains of "-a" chains of primaries, each
// primary with any number of leading "!".
#include "evaluator.h"

namespace {

bool word_remains() {
  return cursor < word_count;
}

// The offset of the word that closes a group whose first inner word is at
// `cursor`: the first ")" at offsets 1 to 4, else every word left.
int group_lookahead() {
  int n = 1;
  for (;;) {
    if (cursor + n >= word_count)
      return n;
    if (word_is(words[cursor + n], ")"))
      return n;
    if (n == 4)
      return word_count - cursor;
    ++n;
  }
}

} // namespace

bool eval_expression() {
  if (!word_remains())
    report_missing_argument();
  bool result = false;
  for (;;) {
    bool chain = true;
    for (;;) {
      // Every operand is evaluated, even once the chain is settled, so that
      // its errors are reported.
      bool primary = eval_primary();
      chain = chain && primary;
      if (word_remains() && word_is(words[cursor], "-a")) {
        ++cursor;
        continue;
      }
      break;
    }
    result = result || chain;
    if (word_remains() && word_is(words[cursor], "-o")) {
      ++cursor;
      continue;
    }
    return result;
  }
}

bool eval_primary() {
  if (!word_remains())
    report_missing_argument();
  bool negated = false;
  while (word_is(words[cursor], "!")) {
    ++cursor;
    if (!word_remains())
      report_missing_argument();
    negated = !negated;
  }

  bool value;
  const char *word = words[cursor];
  int left = word_count - cursor;
  if (word_is(word, "(")) {
    ++cursor;
    if (!word_remains())
      report_missing_argument();
    value = evaluate_by_count(group_lookahead());
    if (!word_remains())
      report_syntax_error("')' expected\n", nullptr);
    if (!word_is(words[cursor], ")"))
      report_syntax_error("')' expected, found %s\n", words[cursor]);
    ++cursor;
  } else if (left > 3 && word_is(word, "-l") && is_binary_operator(words[cursor + 2])) {
    value = eval_binary(true);
  } else if (left > 2 && is_binary_operator(words[cursor + 1])) {
    value = eval_binary(false);
  } else if (is_dash_word(word)) {
    if (!is_unary_operator(word))
      report_syntax_error("%s: unary operator expected\n", word);
    value = eval_unary();
  } else {
    value = word[0] != '\0';
    ++cursor;
  }
  return value != negated;
}
