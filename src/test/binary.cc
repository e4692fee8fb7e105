// Binary tests: strings, integers (with the "-l" length form on either
// side) and files; and the validation of integer words.
#include "evaluator.h"

#include "file_system.h"
#include "integer_strings.h"
#include "quote.h"

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_integer_operator(const char *op) {
  return word_is(op, "-eq") || word_is(op, "-ne") || word_is(op, "-lt") || word_is(op, "-le") ||
         word_is(op, "-gt") || word_is(op, "-ge");
}

// c is the sign of left compared with right.
bool integer_result(const char *op, int c) {
  if (word_is(op, "-eq"))
    return c == 0;
  if (word_is(op, "-ne"))
    return c != 0;
  if (word_is(op, "-lt"))
    return c < 0;
  if (word_is(op, "-le"))
    return c <= 0;
  if (word_is(op, "-gt"))
    return c > 0;
  return c >= 0; // -ge
}

// Seconds first, then nanoseconds.
int compare_times(file_time a, file_time b) {
  if (a.seconds != b.seconds)
    return a.seconds < b.seconds ? -1 : 1;
  if (a.nanoseconds != b.nanoseconds)
    return a.nanoseconds < b.nanoseconds ? -1 : 1;
  return 0;
}

bool eval_file_test(const char *op, const char *left, const char *right) {
  file_status ls, rs;
  if (word_is(op, "-ef"))
    return read_status(left, true, &ls) && read_status(right, true, &rs) && ls.identity.known &&
           rs.identity.known && ls.identity.device == rs.identity.device &&
           ls.identity.file == rs.identity.file;
  bool have_left = read_status(left, true, &ls);
  bool have_right = read_status(right, true, &rs);
  if (word_is(op, "-nt"))
    return have_left && (!have_right || compare_times(ls.modified, rs.modified) > 0);
  return have_right && (!have_left || compare_times(ls.modified, rs.modified) < 0); // -ot
}

} // namespace

bool is_binary_operator(const char *word) {
  return word_is(word, "=") || word_is(word, "!=") || word_is(word, "-nt") ||
         word_is(word, "-ot") || word_is(word, "-ef") || is_integer_operator(word);
}

bool eval_binary(bool left_is_length) {
  if (left_is_length)
    ++cursor;
  int op = cursor + 1;
  const char *op_word = words[op];
  bool right_is_length = false;
  // Looks past the operator whatever it is, also beyond a closing ")".
  if (op < word_count - 2 && word_is(words[op + 1], "-l")) {
    right_is_length = true;
    ++cursor;
  }
  const char *left = words[op - 1];
  const char *right = words[right_is_length ? op + 2 : op + 1];

  if (is_integer_operator(op_word)) {
    char left_digits[UINT64_DECIMAL_BUFSIZE];
    char right_digits[UINT64_DECIMAL_BUFSIZE];
    // The left operand is checked first, so it is the one reported when
    // both are invalid.
    const char *left_number = left_is_length ? format_uint64_decimal(strlen(left), left_digits)
                                             : check_integer_word(left);
    const char *right_number = right_is_length ? format_uint64_decimal(strlen(right), right_digits)
                                               : check_integer_word(right);
    int c = compare_integer_strings(left_number, right_number);
    cursor += 3;
    return integer_result(op_word, c);
  }

  if (word_is(op_word, "-nt") || word_is(op_word, "-ot") || word_is(op_word, "-ef")) {
    cursor += 3;
    if (left_is_length || right_is_length)
      report_syntax_error("%s does not accept -l\n", op_word);
    return eval_file_test(op_word, left, right);
  }

  // "=" and "!=", the only operators left: a length form on either side is
  // passed over.
  cursor += 3;
  bool equal = word_is(left, right);
  return word_is(op_word, "=") ? equal : !equal;
}

const char *check_integer_word(const char *word) {
  const char *p = word;
  while (is_blank(*p))
    ++p;
  const char *number = p; // a "-" belongs to the number text, a "+" does not
  if (*p == '+')
    number = ++p;
  else if (*p == '-')
    ++p;
  if (!is_digit(*p))
    report_syntax_error("invalid integer %s\n", quote_word(word));
  while (is_digit(*p))
    ++p;
  while (is_blank(*p))
    ++p;
  if (*p)
    report_syntax_error("invalid integer %s\n", quote_word(word));
  return number;
}
