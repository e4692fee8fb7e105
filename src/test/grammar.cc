// The general expression: "-o" chains of "-a" chains of primaries, each
// primary with any number of leading "!". A group is a primary whose inside
// is read by the rule for its lookahead count, and that may be a general
// expression again.
#include "evaluator.h"

#include <cstddef>

#include "alloc.h"

namespace {

// The state of an expression around one open group, one byte per level.
// The first levels have storage of their own, so a shallow expression never
// asks the heap for anything; deeper ones continue on the heap, where each
// "(" word costs one byte and a command line with more of them than memory
// holds ends as "memory exhausted". The machine stack stays as shallow as
// for a flat expression however deep the nesting.
constexpr unsigned char OUTER_RESULT = 1; // the enclosing "-o" chain so far
constexpr unsigned char OUTER_CHAIN = 2;  // the enclosing "-a" chain so far
constexpr unsigned char NEGATED = 4;      // an odd number of "!" before the "("
constexpr unsigned char INVERTED = 8;     // the count rule inverts the inside

constexpr size_t INLINE_LEVELS = 1024;
unsigned char inline_levels[INLINE_LEVELS];

struct open_groups {
  unsigned char *levels;
  size_t capacity;
  size_t depth;
};

open_groups groups = {inline_levels, INLINE_LEVELS, 0};

void push_level(unsigned char level) {
  if (groups.depth == groups.capacity) {
    if (groups.levels == inline_levels) {
      size_t capacity = groups.capacity;
      unsigned char *heap = static_cast<unsigned char *>(malloc_or_die(2 * capacity));
      memcpy(heap, inline_levels, capacity);
      groups.levels = heap;
      groups.capacity = 2 * capacity;
    } else {
      groups.levels = static_cast<unsigned char *>(grow_bytes(groups.levels, &groups.capacity));
    }
  }
  groups.levels[groups.depth++] = level;
}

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

// Leading "!" words; whether their number is odd.
bool negations() {
  bool negated = false;
  while (word_is(words[cursor], "!")) {
    ++cursor;
    if (!word_remains())
      report_missing_argument();
    negated = !negated;
  }
  return negated;
}

// A primary that is not a group.
bool eval_test_or_string() {
  const char *word = words[cursor];
  int left = word_count - cursor;
  if (left > 3 && word_is(word, "-l") && is_binary_operator(words[cursor + 2]))
    return eval_binary(true);
  if (left > 2 && is_binary_operator(words[cursor + 1]))
    return eval_binary(false);
  if (is_dash_word(word)) {
    if (!is_unary_operator(word))
      report_syntax_error("%s: unary operator expected\n", word);
    return eval_unary();
  }
  ++cursor;
  return word[0] != '\0';
}

// The word after a group's inside must close it.
void pass_closing_word() {
  if (!word_remains())
    report_syntax_error("')' expected\n");
  if (!word_is(words[cursor], ")"))
    report_syntax_error("')' expected, found %s\n", words[cursor]);
  ++cursor;
}

} // namespace

bool eval_expression() {
  // Only this loop opens groups, and it never calls itself: every level
  // of nesting is a level of `groups`.
  groups.depth = 0;
  bool result = false;
  bool chain = true;
  for (;;) {
    // One primary. Every operand is evaluated, even once its chain is
    // settled, so that its errors are reported.
    if (!word_remains())
      report_missing_argument();
    bool negated = negations();
    bool value;
    if (word_is(words[cursor], "(")) {
      ++cursor;
      if (!word_remains())
        report_missing_argument();
      rule_result inside = select_by_count(group_lookahead());
      if (inside.general) {
        push_level((result ? OUTER_RESULT : 0) | (chain ? OUTER_CHAIN : 0) |
                   (negated ? NEGATED : 0) | (inside.invert ? INVERTED : 0));
        result = false;
        chain = true;
        continue;
      }
      pass_closing_word();
      value = inside.value != negated;
    } else {
      value = eval_test_or_string() != negated;
    }

    // Where the primary ends: the chains go on, or the expression ends and,
    // inside a group, the group's value is the next primary's value.
    for (;;) {
      chain = chain && value;
      if (word_remains() && word_is(words[cursor], "-a")) {
        ++cursor;
        break;
      }
      result = result || chain;
      if (word_remains() && word_is(words[cursor], "-o")) {
        ++cursor;
        chain = true;
        break;
      }
      if (groups.depth == 0)
        return result;
      unsigned char level = groups.levels[--groups.depth];
      pass_closing_word();
      value = (result != ((level & INVERTED) != 0)) != ((level & NEGATED) != 0);
      result = (level & OUTER_RESULT) != 0;
      chain = (level & OUTER_CHAIN) != 0;
    }
  }
}
