// The general expression: "-o" chains of "-a" chains of primaries, each
// primary with any number of leading "!".
#include "evaluator.h"

#include <cstdint>
#include <sys/auxv.h>
#include <sys/resource.h>

#include "alloc.h"

namespace {

// Each group costs one level of recursion, and a command line can hold more
// "(" words than the stack has room for levels. Past the room, the run ends
// as out of memory instead of overflowing the stack. The stack limit counts
// from the top of the stack, where the system puts the executable's file
// name last, above the argument and environment texts; those texts may take
// 128 KiB however small the limit is, so the room is measured from there.
// Should the name be missing, the argument vector stands in for the top,
// with a quarter of the limit (at least 128 KiB) above it for the texts.
uintptr_t stack_floor;

uintptr_t stack_top(size_t total) {
  if (auto name = reinterpret_cast<const char *>(getauxval(AT_EXECFN))) {
    uintptr_t page = getauxval(AT_PAGESZ) ? getauxval(AT_PAGESZ) : 4096;
    uintptr_t end = reinterpret_cast<uintptr_t>(name) + strlen(name) + 1 + sizeof(void *);
    return (end + page - 1) & ~(page - 1);
  }
  size_t texts = total / 4 > (128u << 10) ? total / 4 : 128u << 10;
  return reinterpret_cast<uintptr_t>(words) + texts;
}

bool stack_has_room() {
  if (stack_floor == 0) {
    struct rlimit limit;
    size_t total = 256u << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < total)
      total = limit.rlim_cur;
    // Room for the frames of the diagnostic below the last group.
    size_t margin = 32u << 10;
    size_t usable = total > margin ? total - margin : 0;
    uintptr_t top = stack_top(total);
    stack_floor = top > usable ? top - usable : 1;
  }
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) >= stack_floor;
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
    if (!stack_has_room())
      die_out_of_memory();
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
