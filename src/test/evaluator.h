// The evaluator's shared state and the operations its four files call on
// one another. The value is computed while the words are read: every
// operation reads at `cursor`, moves it past what it used and returns at once.
#pragma once

#include <cstring>

// The argument vector as received (entry 0 is the invocation name), its
// length, and the index of the next unread word (starts at 1, only grows).
extern char **words;
extern int word_count;
extern int cursor;

inline bool word_is(const char *word, const char *text) {
  return std::strcmp(word, text) == 0;
}

// Exactly two bytes, the first a "-".
inline bool is_dash_word(const char *word) {
  return word[0] == '-' && word[1] && !word[2];
}

// dispatch.cc
// One run over the argument vector: the words, their evaluation and the
// check that every word was used. Returns the exit status, 0 or 1; a syntax
// error ends the process with 2.
int evaluate_words(int count, char **vector);
bool evaluate_by_count(int n);
bool two_word_rule();
// What the rule for a number of words decides before the general expression:
// a value, or (with `general`) the general expression at `cursor` still to be
// read, its value then inverted when `invert` is set.
struct rule_result {
  bool value;   // the value decided; unused when general is set
  bool general; // the general expression at cursor decides
  bool invert;  // with general: the expression's value is inverted
};
rule_result select_by_count(int n);
// Prefix with the invocation name, write format with its arguments (the
// words for its "%s", none for a fixed text), flush, exit 2.
[[noreturn]] void report_syntax_error(const char *format, ...)
    __attribute__((format(printf, 1, 2)));
// "missing argument after %s" naming the last word of the command line.
[[noreturn]] void report_missing_argument();

// grammar.cc
bool eval_expression();

// binary.cc
bool is_binary_operator(const char *word);
bool eval_binary(bool left_is_length);
const char *check_integer_word(const char *word);

// unary.cc
bool is_unary_operator(const char *word);
bool eval_unary();
