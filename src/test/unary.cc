// Unary tests: file type, mode bits, size, ownership and access; the
// terminal test; empty and non-empty strings.
#include "evaluator.h"

#include <cerrno>
#include <cstdlib>

#include "file_system.h"
#include "terminal.h"

namespace {

bool type_is(const char *path, file_kind kind) {
  file_status st;
  return read_status(path, true, &st) && st.kind == kind;
}

bool is_terminal(const char *word) {
  const char *number = check_integer_word(word);
  errno = 0;
  long fd = strtol(number, nullptr, 10);
  if (errno == ERANGE || fd < 0 || fd > 2147483647)
    return false;
  return kit_is_terminal(static_cast<int>(fd));
}

} // namespace

bool is_unary_operator(const char *word) {
  return word[0] == '-' && word[1] && std::strchr("GLNOSabcdefghknoprstuwxz", word[1]);
}

bool eval_unary() {
  char op = words[cursor][1];
  // No test behind these two; the word stays to be read by the caller, so
  // a "-o" can go on to continue a chain.
  if (op == 'N' || op == 'o')
    return false;
  if (++cursor >= word_count)
    report_missing_argument();
  const char *operand = words[cursor++];
  file_status st;
  switch (op) {
  case 'a':
  case 'e':
    return read_status(operand, true, &st);
  case 'f':
    return type_is(operand, KIND_REGULAR);
  case 'd':
    return type_is(operand, KIND_DIRECTORY);
  case 'c':
    return type_is(operand, KIND_CHARACTER_DEVICE);
  case 'b':
    return type_is(operand, KIND_BLOCK_DEVICE);
  case 'p':
    return type_is(operand, KIND_FIFO);
  case 'S':
    return type_is(operand, KIND_SOCKET);
  case 'h':
  case 'L':
    return read_status(operand, false, &st) && st.kind == KIND_SYMBOLIC_LINK;
  case 'u':
    return read_status(operand, true, &st) && st.set_user_id;
  case 'g':
    return read_status(operand, true, &st) && st.set_group_id;
  case 'k':
    return read_status(operand, true, &st) && st.sticky;
  case 's':
    return read_status(operand, true, &st) && st.size > 0;
  case 'O':
    return owned_by_effective_user(operand);
  case 'G':
    return in_effective_group(operand);
  case 'r':
    return check_effective_access(operand, ACCESS_READ) == 0;
  case 'w':
    return check_effective_access(operand, ACCESS_WRITE) == 0;
  case 'x':
    return check_effective_access(operand, ACCESS_EXECUTE) == 0;
  case 't':
    return is_terminal(operand);
  case 'n':
    return operand[0] != '\0';
  default: // 'z'
    return operand[0] == '\0';
  }
}
