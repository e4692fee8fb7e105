// The interpreter layer through its host interface: reading, evaluating,
// writing, and refusing bad input without harm.
#include "halvo.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The text returned belongs to the caller and is freed here after copying. A null result turns
// into an empty string, so a failed write shows up as a mismatch in the comparison instead of a
// crash.
std::string written(hl_value v) {
  char *text = hl_write_to_string(v);
  std::string s = text != nullptr ? text : "";
  std::free(text);
  return s;
}

// A row may hold several forms, but only the value of the last one is compared. The fields are C
// strings, so a text with NUL bytes cannot be a row and has a test of its own.
struct good_case {
  const char *text;
  const char *value; // the last form's value, written
};

// Written strings are normalised: \x41; comes back as A, while 0x7f stays an escape and high bytes
// pass through untouched, even where they are not valid UTF-8. A quasiquote without an unquote of
// its own level acts as a quote: in `(a `(b ,c)) the unquote belongs to the inner template and
// stays as data. The r row binds a name to its own value and then replaces it; r2 must still hold
// the old list after r has become 0.
const good_case good_cases[] = {
    {"42", "42"},
    {"-17", "-17"},
    {"+5", "5"},
    {"007", "7"},
    {"9223372036854775807", "9223372036854775807"},
    {"-9223372036854775808", "-9223372036854775808"},
    {"#t", "#t"},
    {"#f", "#f"},
    {"#true #false", "#f"},
    {"\"plain\"", "\"plain\""},
    {R"("q\"b\\n\n t\tr\ra\x41;\x7f;")", "\"q\\\"b\\\\n\\n t\\tr\\raA\\x7f;\""},
    {"\"line\nbreak\"", "\"line\\nbreak\""},
    {"\"\xc3\xa9\xff\"", "\"\xc3\xa9\xff\""},
    {"'sym", "sym"},
    {"'Mixed-Case!?*<>=/+", "Mixed-Case!?*<>=/+"},
    {"'+", "+"},
    {"'-", "-"},
    {"'...", "..."},
    {"'1a", "1a"},
    {"'()", "()"},
    {"'(1 2 3)", "(1 2 3)"},
    {"'(1 . 2)", "(1 . 2)"},
    {"'(1 2 . (3 4))", "(1 2 3 4)"},
    {"'(a . (b . ()))", "(a b)"},
    {"'((a b) (c (d)) \"e\" #t)", "((a b) (c (d)) \"e\" #t)"},
    {"(quote (x y))", "(x y)"},
    {"''x", "(quote x)"},
    {"`( \"a\" \"b\" )", "(\"a\" \"b\")"},
    {"(quasiquote (1 2))", "(1 2)"},
    {"`(a `(b ,c))", "(a (quasiquote (b (unquote c))))"},
    {"`unquote", "unquote"},
    {"`(a . unquote-splicing)", "(a . unquote-splicing)"},
    {"(define x 5) x", "5"},
    {"(define x 5)", "#<unspecified>"},
    {"(define y '(1 2)) (define z y) z", "(1 2)"},
    {"(define w 1) (define w 2) w", "2"},
    {"(define r '(1 \"s\" (2 . \"t\"))) (define r r) (define r2 r) (define r 0) r2",
     "(1 \"s\" (2 . \"t\"))"},
    {"; comment only\n", "#<unspecified>"},
    {"", "#<unspecified>"},
    {"  1 ; one\n 2 ; two", "2"},
    {"(define a1 1)(define a2 a1)a2", "1"},
};

void PrintTo(const good_case &c, std::ostream *os) {
  *os << c.text;
}

class Good : public testing::TestWithParam<good_case> {};

TEST_P(Good, EvaluatesToTheWrittenValue) {
  // Standard error is captured around the evaluation alone, since a good text must print nothing
  // there.
  testing::internal::CaptureStderr();
  hl_value v = hl_eval_str(GetParam().text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(hl_is_error(v)) << hl_last_error();
  EXPECT_EQ(written(v), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, Good, testing::ValuesIn(good_cases));

struct bad_case {
  const char *text;
  const char *message;     // hl_last_error()
  // Null where there is nothing to look up, as when the only definition comes before the error and
  // so stays bound.
  const char *not_defined; // a variable defined after the error, which must stay unbound
};

// Errors found while reading start with the line, counted from 1; errors found while evaluating
// show the offending form instead. `(a . ,b) is caught although no unquote list is visible in it:
// ,b reads as (unquote b), and as a tail that makes the list (a unquote b). Each row defines a
// name of its own because bindings outlast the text that made them, so a shared name could be
// found bound by an earlier row.
const bad_case bad_cases[] = {
    {"(define b1 1) \"open", "line 1: unterminated string", nullptr},
    {"(define b2 \"x\\", "line 1: unterminated string", "b2"},
    {"\n\n(define b3 (1 2)", "line 3: unterminated list", "b3"},
    {") (define b4 1)", "line 1: unexpected )", "b4"},
    {"'x ) (define b5 1)", "line 1: unexpected )", "b5"},
    {"b6-unbound (define b6 1)", "unbound variable: b6-unbound", "b6"},
    {"(frobnicate 1) (define b7 1)", "unknown form: (frobnicate 1)", "b7"},
    {"(1 2) (define b8 1)", "unknown form: (1 2)", "b8"},
    {"() (define b9 1)", "empty combination: ()", "b9"},
    {"\"\\q\" (define b10 1)", "line 1: unknown escape \\q in string", "b10"},
    {"\"\\x4g;\" (define b11 1)", "line 1: bad \\x escape in string (\\xHH; expected)", "b11"},
    {"9223372036854775808 (define b12 1)", "line 1: integer out of range: 9223372036854775808",
     "b12"},
    {"-9223372036854775809", "line 1: integer out of range: -9223372036854775809", nullptr},
    {"#\\a (define b13 1)", "line 1: unknown syntax #\\a", "b13"},
    {"#(1 2)", "line 1: unknown syntax #", nullptr},
    {". (define b14 1)", "line 1: unexpected dot", "b14"},
    {"'(. a) (define b15 1)", "line 1: unexpected dot", "b15"},
    {"'(a .) (define b16 1)", "line 1: no datum after dot", "b16"},
    {"'(a . b c) (define b17 1)", "line 1: more than one datum after dot", "b17"},
    {"(define b18 1 2)", "bad define, (define NAME EXPRESSION) expected: (define b18 1 2)", "b18"},
    {"(define 5 1)", "bad define, a variable name expected: (define 5 1)", nullptr},
    {"(define (f x) x)", "procedures are not supported: (define (f x) x)", "f"},
    {"(define b19 (define b20 1))", "define is only allowed at top level: (define b20 1)", "b20"},
    {"(define b21 nope)", "unbound variable: nope", "b21"},
    {"(quote) (define b22 1)", "bad quote, one datum expected: (quote)", "b22"},
    {"(quote a b)", "bad quote, one datum expected: (quote a b)", nullptr},
    {"`(a ,b) (define b23 1)", "unquote is not supported: (quasiquote (a (unquote b)))", "b23"},
    {"`(a ,@b)", "unquote is not supported: (quasiquote (a (unquote-splicing b)))", nullptr},
    {"`(a . ,b)", "unquote is not supported: (quasiquote (a unquote b))", nullptr},
    {"'", "line 1: no datum after quote", nullptr},
    {"(define b24 `)", "line 1: unexpected )", "b24"},
};

void PrintTo(const bad_case &c, std::ostream *os) {
  *os << c.text;
}

class Bad : public testing::TestWithParam<bad_case> {};

// The first error ends the whole text, which the lookup proves: a definition after it must not
// have run. The message is left in hl_last_error and nothing is printed.
TEST_P(Bad, ReportsAndStops) {
  const bad_case &c = GetParam();
  testing::internal::CaptureStderr();
  hl_value v = hl_eval_str(c.text);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(hl_is_error(v)) << c.text;
  EXPECT_EQ(hl_type_of(v), HL_ERROR);
  EXPECT_STREQ(hl_last_error(), c.message) << c.text;
  EXPECT_EQ(err, "") << "the message is the host's to report";
  if (c.not_defined != nullptr) {
    EXPECT_EQ(hl_lookup(c.not_defined), nullptr) << c.not_defined;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Bad, testing::ValuesIn(bad_cases));

// Forms are read and evaluated one at a time, so the two definitions before the stray parenthesis
// have taken effect by the time it is met. The whole text is not checked first.
TEST(Interpreter, FormsBeforeAnErrorStayDefined) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(hl_is_error(hl_eval_str("(define kept 1) (define also-kept 'a) ) (define lost 2)")));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(written(hl_lookup("kept")), "1");
  EXPECT_EQ(written(hl_lookup("also-kept")), "a");
  EXPECT_EQ(hl_lookup("lost"), nullptr);
  EXPECT_STREQ(hl_last_error(), "line 1: unexpected )");
  // The next text starts clean.
  EXPECT_EQ(written(hl_eval_str("kept")), "1");
  // A later success resets the message to an empty string, not to null.
  EXPECT_STREQ(hl_last_error(), "");
}

// A bound value must not point into memory that belongs to the evaluation of its text. The lookup
// comes after 200 other texts have run, so a binding left in reused memory would show changed
// contents.
TEST(Interpreter, DefinitionsOutliveTheirText) {
  hl_eval_str("(define kept-list '(\"a\" (b 2) . c))");
  // Many later texts reuse the temporary memory of the first.
  for (int i = 0; i < 200; i++)
    hl_eval_str("'(some temporary data that is thrown away \"with a string in it\")");
  hl_value v = hl_lookup("kept-list");
  EXPECT_EQ(written(v), "(\"a\" (b 2) . c)");
  size_t length = 0;
  EXPECT_STREQ(hl_text(hl_car(v), &length), "a");
  EXPECT_EQ(length, 1u);
}

TEST(Interpreter, TextWithNulBytes) {
  const char text[] = "\"a\0b\" \"c\"";
  // The length of 5 covers the quote, a, NUL, b and the closing quote. The string "c" lies beyond
  // it and must not be read; had it been, it would be the last value and the result.
  hl_value v = hl_eval_mem(text, 5);
  size_t length = 0;
  const char *bytes = hl_text(v, &length);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, length), std::string("a\0b", 3));
  EXPECT_EQ(written(v), "\"a\\x0;b\"");

  // A NUL inside a symbol makes a different symbol, not a special form.
  const char form[] = "(quote\0x 1)";
  // One is taken off sizeof because the array also counts the literal's terminator, which is not
  // part of the text.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(hl_is_error(hl_eval_mem(form, sizeof form - 1)));
  testing::internal::GetCapturedStderr();
}

// Walks a four-element list with hl_car and hl_cdr, checking one type at each step, and then the
// answers for values of the wrong type.
TEST(Interpreter, Accessors) {
  hl_value v = hl_eval_str("'(7 #t \"s\" sym)");
  ASSERT_EQ(hl_type_of(v), HL_PAIR);
  EXPECT_EQ(hl_integer(hl_car(v)), 7);
  v = hl_cdr(v);
  EXPECT_EQ(hl_boolean(hl_car(v)), 1);
  v = hl_cdr(v);
  EXPECT_EQ(hl_type_of(hl_car(v)), HL_STRING);
  v = hl_cdr(v);
  EXPECT_EQ(hl_type_of(hl_car(v)), HL_SYMBOL);
  EXPECT_STREQ(hl_text(hl_car(v), nullptr), "sym");
  EXPECT_EQ(hl_type_of(hl_cdr(v)), HL_NIL);
  // The empty list at the end stands in for any value of the wrong kind: hl_car gives null and
  // hl_integer gives 0. That 0 looks the same as a real zero, so a caller who needs the difference
  // has to check hl_type_of first.
  EXPECT_EQ(hl_car(hl_cdr(v)), nullptr);
  EXPECT_EQ(hl_integer(hl_cdr(v)), 0);
  EXPECT_EQ(hl_type_of(nullptr), HL_ERROR);
  EXPECT_EQ(hl_lookup(nullptr), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(hl_is_error(hl_eval_str(nullptr)));
  testing::internal::GetCapturedStderr();
}

// The written form (abc "de") has 10 bytes, and that count is returned whatever fits. A buffer of
// 6 gets the first five and a terminator. A null buffer of size 0 just measures, so a caller can
// size its memory first.
TEST(Interpreter, WriteIntoASmallBufferCountsTheWhole) {
  hl_value v = hl_eval_str("'(abc \"de\")");
  char buf[6];
  EXPECT_EQ(hl_write(v, buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "(abc ");
  EXPECT_EQ(hl_write(v, nullptr, 0), 10u);
}

// Lists nested N deep behind a quote mark.
std::string nested(size_t n) {
  // For n = 2 this gives '(()), whose value is written as (()), 4 bytes. Hence the tests expect 2
  // * n bytes.
  std::string s(1, '\'');
  s.append(n, '(');
  s.append(n, ')');
  return s;
}

// The quote mark takes a level too, so HL_MAX_DEPTH - 1 lists behind it are the deepest text
// accepted, and one list more is refused.
TEST(Interpreter, NestingIsLimitedNotOverflowed) {
  hl_value v = hl_eval_str(nested(HL_MAX_DEPTH - 1).c_str());
  ASSERT_FALSE(hl_is_error(v)) << hl_last_error();
  EXPECT_EQ(written(v).size(), 2u * (HL_MAX_DEPTH - 1));

  // A million quote marks nest without a single parenthesis, and the mixed text changes from
  // backquotes to lists halfway. None of the long texts is closed, yet the error is about depth,
  // so the limit must act on the way down, before the end of the text is reached.
  std::string quotes(1000000, '\'');
  quotes.append(1, 'x');
  std::string mixed(500000, '`');
  mixed.append(500000, '(');
  for (const std::string &deep : {nested(HL_MAX_DEPTH), std::string(1000000, '('), quotes, mixed}) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(hl_is_error(hl_eval_str(deep.c_str())));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(hl_last_error(), "line 1: nesting deeper than 10000 levels");
  }
}

// Runs body on a thread whose stack is far smaller than the nesting the
// reader accepts would take as one frame per level.
void on_small_stack(void (*body)()) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 128 * 1024), 0);
  pthread_t thread;
  // A failed ASSERT returns from this function, so the join below never runs on a thread that was
  // not started.
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void *arg) -> void * {
                  reinterpret_cast<void (*)()>(arg)();
                  return nullptr;
                },
                reinterpret_cast<void *>(body)),
            0);
  // The join keeps the caller from going on, and the test from ending, while the body is still
  // making its checks.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Hosts may run the interpreter on small stacks (threads, tight limits);
// writing, copying, releasing and checking the deepest values the reader
// accepts must not depend on the stack's size.
TEST(Interpreter, DeepValuesNeedNoDeepStack) {
  on_small_stack([] {
    std::string deep = nested(HL_MAX_DEPTH - 1);
    EXPECT_EQ(written(hl_eval_str(deep.c_str())).size(), 2u * (HL_MAX_DEPTH - 1));
    std::string template_text = deep;
    // Only the leading mark changes, which sends the same deep list through the quasiquote
    // evaluation and its search for unquotes.
    template_text[0] = '`';
    EXPECT_EQ(written(hl_eval_str(template_text.c_str())).size(), 2u * (HL_MAX_DEPTH - 1));
    // The backquote, the lists and the comma together stay under the limit, so the refusal has to
    // come from the unquote at the very bottom and not from the depth.
    std::string unquoted =
        "`" + std::string(HL_MAX_DEPTH - 3, '(') + ",x" + std::string(HL_MAX_DEPTH - 3, ')');
    EXPECT_TRUE(hl_is_error(hl_eval_str(unquoted.c_str())));
    EXPECT_EQ(std::string(hl_last_error()).substr(0, 30), "unquote is not supported: (qua");
    // Not a form: the message shows the start of the whole list.
    std::string combination = nested(HL_MAX_DEPTH - 1).erase(0, 1).append("(x)");
    EXPECT_TRUE(hl_is_error(hl_eval_str(combination.c_str())));
    EXPECT_EQ(std::string(hl_last_error()).substr(0, 18), "unknown form: ((((");
    // Bound, copied, bound again: the deep copy is made, read and released.
    std::string define = "(define deep-value '(a " + std::string(HL_MAX_DEPTH - 3, '(') +
                         "\"s\" . 1" + std::string(HL_MAX_DEPTH - 3, ')') + " b))";
    ASSERT_FALSE(hl_is_error(hl_eval_str(define.c_str()))) << hl_last_error();
    std::string value = written(hl_lookup("deep-value"));
    // The 13 bytes are "(a " and " b)" with three each, and the innermost "s" . 1 with seven; each
    // inner list adds its two parentheses.
    EXPECT_EQ(value.size(), 13u + 2 * (HL_MAX_DEPTH - 3));
    EXPECT_EQ(value.substr(0, 5), "(a ((");
    EXPECT_EQ(value.substr(value.size() - 5), ")) b)");
    EXPECT_NE(value.find("(\"s\" . 1)"), std::string::npos);
    // Binding the name again lets go of the deep value, which must also work on the small stack.
    ASSERT_FALSE(hl_is_error(hl_eval_str("(define deep-value 0)")));
    EXPECT_EQ(hl_integer(hl_lookup("deep-value")), 0);
  });
}

// The depth limit must not count length: 200000 elements side by side are only one list deep. Each
// one is the symbol quasiquote, so every non-empty tail of the list starts like a special form and
// must still be handled as plain data.
TEST(Interpreter, LongFlatListsAndLongStrings) {
  std::string text = "(define flat '(";
  for (int i = 0; i < 200000; i++)
    text += "quasiquote ";
  text += "))";
  ASSERT_FALSE(hl_is_error(hl_eval_str(text.c_str()))) << hl_last_error();

  // A string of 1048576 bytes has to come back complete.
  std::string big(1 << 20, 'x');
  hl_value v = hl_eval_str(("\"" + big + "\"").c_str());
  EXPECT_EQ(hl_text(v, nullptr), big);
  EXPECT_EQ(written(hl_eval_str("'(1 . 2)")), "(1 . 2)");
}

} // namespace
