// The exact texts the export hands to the interpreter.
#include "option_table.h"

#include "halvo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace argbridge_test;

namespace {
std::vector<std::string> recorded;
}

// This executable is the interpreter the library resolves at load time.
extern "C" hl_value hl_eval_str(const char *text) {
  // Stores a copy of the characters, so a recorded form stays valid whatever the caller does with
  // its buffer afterwards.
  recorded.emplace_back(text);
  return nullptr;
}

namespace {

// Clears the record first, so the result holds the calls of this one export in order. It is
// returned by value, and a later run does not change it.
std::vector<std::string> run(std::vector<option_desc> &descs) {
  option_set set = make_set(descs);
  recorded.clear();
  export_options_to_halvo(&set);
  return recorded;
}

// Copies the descriptor but not what it points to: the name, text and list must outlive the call.
std::vector<std::string> run_one(const option_desc &d) {
  std::vector<option_desc> descs{d};
  return run(descs);
}

// The first letter of each suffix is opt-enabled, the second have-opt. Only the disabled bit turns
// the first to #f, while any of flag bits 0 to 2 turns the second to #t. Unlike the other forms,
// the pair ends without a newline, and the comparisons are exact.
const std::string pair_tt = "(define opt-enabled-x #t) (define have-opt-x #t)";
const std::string pair_tf = "(define opt-enabled-x #t) (define have-opt-x #f)";
const std::string pair_ft = "(define opt-enabled-x #f) (define have-opt-x #t)";
const std::string pair_ff = "(define opt-enabled-x #f) (define have-opt-x #f)";

struct form_case {
  const char *what;
  uint32_t flags;
  // A count form needs a maximum above 1 as well as a set option: a maximum of 1 with 5
  // occurrences yields only the pair.
  uint16_t max_count;
  uint16_t occurrence_count;
  long number;      // arg_value for types other than 1
  const char *text; // arg_value for type 1 (null: use number)
  // The calls in order, one string per call. An empty vector means the option is skipped entirely,
  // without even the presence pair.
  std::vector<std::string> expected;
};

// A number that is no address: read as text it would crash the export.
constexpr long not_a_pointer = 12345;

// The rows fix how each type treats its value. For number 0, type 5 gives a form with 0 while type
// 4 gives none; type 3 turns zero into #f and anything else, such as -1, into #t. Types 0, 2, 6, 7
// and 15 get no value form, so their non-zero numbers must not be followed as pointers.
const form_case form_cases[] = {
    {"not set, type 0", type_bits(0), 1, 0, 0, nullptr, {pair_tf}},
    {"skip bit 19", 0x80000 | 1, 3, 2, 0, nullptr, {}},
    {"skip bit 21", 0x200000 | type_bits(5), 1, 0, 7, nullptr, {}},
    {"set and disabled", 1 | ARGBRIDGE_DISABLED_BIT, 1, 1, 0, nullptr, {pair_ft}},
    {"not set, disabled", ARGBRIDGE_DISABLED_BIT, 1, 0, 0, nullptr, {pair_ff}},
    {"presence bit 1", 2, 1, 1, 0, nullptr, {pair_tt}},
    {"presence bit 2", 4, 1, 1, 0, nullptr, {pair_tt}},
    {"presence bits outside 0-2 do not count", 8 | 0x10, 1, 1, 0, nullptr, {pair_tf}},
    {"max_count 1 gets no count", 1, 1, 5, 0, nullptr, {pair_tt}},
    {"max_count 2 gets the count", 1, 2, 2, 0, nullptr, {pair_tt, "(define opt-ct-x 2)\n"}},
    {"count 65535", 1, 65535, 65535, 0, nullptr, {pair_tt, "(define opt-ct-x 65535)\n"}},
    {"not set never gets a count", 0, 5, 3, 0, nullptr, {pair_tf}},
    {"set, type 5, negative",
     1 | type_bits(5),
     1,
     1,
     -42,
     nullptr,
     {pair_tt, "(define opt-arg-x -42)\n"}},
    {"set, counted, type 5",
     1 | type_bits(5),
     4,
     3,
     8,
     nullptr,
     {pair_tt, "(define opt-ct-x 3)\n", "(define opt-arg-x 8)\n"}},
    {"not set, type 5, zero", type_bits(5), 1, 0, 0, nullptr, {pair_tf, "(define opt-arg-x 0)\n"}},
    {"not set, type 4, zero", type_bits(4), 1, 0, 0, nullptr, {pair_tf}},
    {"not set, type 4, negative",
     type_bits(4),
     1,
     0,
     -7,
     nullptr,
     {pair_tf, "(define opt-arg-x -7)\n"}},
    {"set, type 4, zero", 1 | type_bits(4), 1, 1, 0, nullptr, {pair_tt}},
    {"set, type 4, number",
     1 | type_bits(4),
     1,
     1,
     not_a_pointer,
     nullptr,
     {pair_tt, "(define opt-arg-x 12345)\n"}},
    {"not set, type 3, zero", type_bits(3), 1, 0, 0, nullptr, {pair_tf, "(define opt-arg-x #f)\n"}},
    {"not set, type 3, non-zero",
     type_bits(3),
     1,
     0,
     -1,
     nullptr,
     {pair_tf, "(define opt-arg-x #t)\n"}},
    {"set, type 3, truth not a pointer",
     1 | type_bits(3),
     1,
     1,
     not_a_pointer,
     nullptr,
     {pair_tt, "(define opt-arg-x #t)\n"}},
    {"set and disabled, type 3, false",
     1 | ARGBRIDGE_DISABLED_BIT | type_bits(3),
     1,
     1,
     0,
     nullptr,
     {pair_ft, "(define opt-arg-x #f)\n"}},
    {"set, type 1", 1 | type_bits(1), 1, 1, 0, "abc", {pair_tt, "(define opt-arg-x \"abc\")\n"}},
    {"not set, type 1 default",
     type_bits(1),
     1,
     0,
     0,
     "dflt",
     {pair_tf, "(define opt-arg-x \"dflt\")\n"}},
    {"set, type 1, null text", 1 | type_bits(1), 1, 1, 0, nullptr, {pair_tt}},
    {"not set, type 1, null text", type_bits(1), 1, 0, 0, nullptr, {pair_tf}},
    {"quotes and backslashes",
     1 | type_bits(1),
     1,
     1,
     0,
     "a\"b\\c\\\"\"",
     {pair_tt, "(define opt-arg-x \"a\\\"b\\\\c\\\\\\\"\\\"\")\n"}},
    {"other bytes as they are",
     1 | type_bits(1),
     1,
     1,
     0,
     "l1\nl2\t\xff\x80;'`,()",
     {pair_tt, "(define opt-arg-x \"l1\nl2\t\xff\x80;'`,()\")\n"}},
    {"empty text", 1 | type_bits(1), 1, 1, 0, "", {pair_tt, "(define opt-arg-x \"\")\n"}},
    {"set, type 2", 1 | type_bits(2), 1, 1, not_a_pointer, nullptr, {pair_tt}},
    {"set, type 6", 1 | type_bits(6), 1, 1, not_a_pointer, nullptr, {pair_tt}},
    {"set, type 15", 1 | type_bits(15), 1, 1, not_a_pointer, nullptr, {pair_tt}},
    {"set, type 0", 1 | type_bits(0), 1, 1, not_a_pointer, nullptr, {pair_tt}},
    {"not set, type 7", type_bits(7), 1, 0, not_a_pointer, nullptr, {pair_tf}},
    {"stacked bit without a list, type 5",
     1 | ARGBRIDGE_STACKED_BIT | type_bits(5),
     1,
     1,
     3,
     nullptr,
     {pair_tt, "(define opt-arg-x 3)\n"}},
    {"stacked bit without a list, type 1",
     1 | ARGBRIDGE_STACKED_BIT | type_bits(1),
     1,
     1,
     0,
     "t",
     {pair_tt, "(define opt-arg-x \"t\")\n"}},
};

// GoogleTest finds this through the namespace of form_case, so the two must stay in the same one.
// It makes a failing row show its description instead of raw bytes.
void PrintTo(const form_case &c, std::ostream *os) {
  *os << c.what;
}

class Forms : public testing::TestWithParam<form_case> {};

TEST_P(Forms, AreTheExpectedCalls) {
  const form_case &c = GetParam();
  option_desc d = make_desc("x", c.flags, c.max_count, c.occurrence_count);
  if (c.text != nullptr)
    d.arg_value.text = c.text;
  else
    d.arg_value.number = c.number;
  // Comparing the whole vector also catches an extra, missing or reordered call, not just a wrong
  // text.
  EXPECT_EQ(run_one(d), c.expected) << c.what;
}

// Each row becomes a test of its own, numbered by its position, so a row inserted in the middle
// shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Table, Forms, testing::ValuesIn(form_cases));

TEST(Export, NoDescriptorsMeansNoCall) {
  // The count has to be treated as signed. Taken as unsigned, -1 would be 4294967295 descriptors,
  // and the loop would read through the null pointer.
  for (int32_t count : {0, -1, INT32_MIN}) {
    option_set set;
    std::memset(&set, 0, sizeof set);
    set.descriptors = nullptr; // never read when there are none
    set.descriptor_count = count;
    recorded.clear();
    export_options_to_halvo(&set);
    EXPECT_TRUE(recorded.empty()) << count;
  }
}

TEST(Export, VisitsEveryDescriptorInOrderAndKeepsNoState) {
  std::vector<option_desc> descs{
      make_desc("first", 1, 3, 2),
      make_desc("hidden", 0x80000 | 1),
      make_desc("third", type_bits(5)),
  };
  descs[2].arg_value.number = 9;
  // The hidden option sits between the other two to show that skipping one does not end the walk.
  const std::vector<std::string> expected{
      "(define opt-enabled-first #t) (define have-opt-first #t)",
      "(define opt-ct-first 2)\n",
      "(define opt-enabled-third #t) (define have-opt-third #f)",
      "(define opt-arg-third 9)\n",
  };
  EXPECT_EQ(run(descs), expected);
  // A second call defines everything again from the table's current state.
  descs[0].occurrence_count = 3;
  // Only the second call depends on the occurrence count, so the other three texts must come out
  // the same as before.
  std::vector<std::string> again = expected;
  again[1] = "(define opt-ct-first 3)\n";
  EXPECT_EQ(run(descs), again);
}

TEST(Export, NameIsWrittenUnchanged) {
  option_desc d = make_desc("with-dash_and.dot", 1 | type_bits(5));
  d.arg_value.number = 1;
  EXPECT_EQ(run_one(d),
            (std::vector<std::string>{"(define opt-enabled-with-dash_and.dot #t) (define "
                                      "have-opt-with-dash_and.dot #t)",
                                      "(define opt-arg-with-dash_and.dot 1)\n"}));
}

TEST(Export, NumbersSpanTheWholeLongRange) {
  // LONG_MIN has no positive counterpart in a long, so a conversion that negates first would
  // overflow on it. The limits and the expected digits both follow the platform's width of long.
  for (long n : {LONG_MIN, LONG_MIN + 1, -1L, 1L, LONG_MAX}) {
    option_desc d = make_desc("x", type_bits(5));
    d.arg_value.number = n;
    std::vector<std::string> calls = run_one(d);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "(define opt-arg-x " + std::to_string(n) + ")\n");
  }
}

struct list_case {
  std::vector<const char *> entries;
  std::string expected;
};

TEST(Export, StackedListsOfZeroOneAndThreeEntries) {
  // Each entry adds a space and its quoted text, and the end adds a space and two parentheses.
  // With no entries only the closing space remains, giving `( )), and a single entry gives `(
  // "one" )).
  const list_case cases[] = {
      {{}, "(define opt-args-x `( ))\n"},
      {{"one"}, "(define opt-args-x `( \"one\" ))\n"},
      {{"a", "b\"q", "c\\d"}, "(define opt-args-x `( \"a\" \"b\\\"q\" \"c\\\\d\" ))\n"},
  };
  for (const list_case &c : cases) {
    list_ptr list = make_list(c.entries);
    // A counted, stacked option of text type: pair, count, then only the list.
    option_desc d = make_desc("x", 1 | ARGBRIDGE_STACKED_BIT | type_bits(1), 10, 3);
    // This text must not appear in the result, because the list takes the place of the single
    // value.
    d.arg_value.text = "last";
    d.stacked_args = list.get();
    EXPECT_EQ(run_one(d), (std::vector<std::string>{pair_tt, "(define opt-ct-x 3)\n", c.expected}));
  }
}

TEST(Export, NegativeEntryCountIsAnEmptyList) {
  list_ptr list = make_list({});
  // Set after the list is built, since a count taken from a vector of entries cannot be negative.
  list->entry_count = -3;
  option_desc d = make_desc("x", 1 | ARGBRIDGE_STACKED_BIT);
  d.stacked_args = list.get();
  EXPECT_EQ(run_one(d), (std::vector<std::string>{pair_tt, "(define opt-args-x `( ))\n"}));
}

// Takes away one condition at a time. With either the stacked bit or the set state missing, the
// list is ignored and the option falls back to its single text value.
TEST(Export, ListNeedsTheStackedBitAndASetOption) {
  list_ptr list = make_list({"a"});
  option_desc without_bit = make_desc("x", 1 | type_bits(1));
  without_bit.arg_value.text = "v";
  without_bit.stacked_args = list.get();
  EXPECT_EQ(run_one(without_bit),
            (std::vector<std::string>{pair_tt, "(define opt-arg-x \"v\")\n"}));

  option_desc not_set = make_desc("x", ARGBRIDGE_STACKED_BIT | type_bits(1), 5, 0);
  not_set.arg_value.text = "v";
  not_set.stacked_args = list.get();
  EXPECT_EQ(run_one(not_set), (std::vector<std::string>{pair_tf, "(define opt-arg-x \"v\")\n"}));
}

// Forms on both sides of the 4,096-byte buffer arrive whole.
TEST(Export, LongFormsArriveWhole) {
  const std::string head = "(define opt-arg-x \"";
  // The head has 19 characters, so 22 surround the text. A form of 4095 characters therefore needs
  // a text of 4073.
  const size_t fixed = head.size() + 3; // closing quote, parenthesis, newline
  // A form of 4095 characters plus its terminating zero exactly fills 4096 bytes, so 4096 is the
  // first length that does not fit.
  for (size_t form_length : {4094u, 4095u, 4096u, 4097u, 10000u + 22u}) {
    std::string text(form_length - fixed, 'q');
    option_desc d = make_desc("x", 1 | type_bits(1));
    d.arg_value.text = text.c_str();
    std::vector<std::string> calls = run_one(d);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].size(), form_length);
    EXPECT_EQ(calls[1], head + text + "\")\n");
  }
}

TEST(Export, TenThousandByteTextWithEscapes) {
  std::string text;
  // The repeated unit has 5 bytes, two of which need a backslash. 2000 units make the 10000 bytes,
  // and the escaped literal grows to 14000, so a length taken from the unescaped text would be too
  // small.
  while (text.size() < 10000)
    text += "ab\"\\\n";
  text.resize(10000);
  std::string literal;
  for (char c : text) {
    // Only these two bytes gain a backslash; the newline goes into the form as it is.
    if (c == '"' || c == '\\')
      literal += '\\';
    literal += c;
  }
  option_desc d = make_desc("x", 1 | type_bits(1));
  d.arg_value.text = text.c_str();
  std::vector<std::string> calls = run_one(d);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "(define opt-arg-x \"" + literal + "\")\n");
}

TEST(Export, LongListAndLongNameArriveWhole) {
  std::vector<std::string> texts(1000, "0123456789");
  std::vector<const char *> entries;
  std::string expected_list = "(define opt-args-x `(";
  // The loop variable has to be a reference: c_str() of a copy would dangle once the iteration
  // ends. The vector is not resized later, so the pointers stay valid.
  for (const std::string &t : texts) {
    entries.push_back(t.c_str());
    expected_list += " \"" + t + "\"";
  }
  // Each entry adds 13 bytes, so with the 21 before and the 4 after them the form has 13025, far
  // past the fixed buffer.
  expected_list += " ))\n";
  list_ptr list = make_list(entries);
  option_desc d = make_desc("x", 1 | ARGBRIDGE_STACKED_BIT);
  d.stacked_args = list.get();
  EXPECT_EQ(run_one(d), (std::vector<std::string>{pair_tt, expected_list}));

  // The presence pair contains the name twice and so exceeds 10000 bytes, while the count form
  // contains it once. Both have to outgrow the buffer on their own.
  std::string name(5000, 'n');
  option_desc named = make_desc(name.c_str(), 1, 2, 2);
  std::vector<std::string> calls = run_one(named);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "(define opt-enabled-" + name + " #t) (define have-opt-" + name + " #t)");
  EXPECT_EQ(calls[1], "(define opt-ct-" + name + " 2)\n");
}

// A list whose entries share one long text can add up to more bytes than a
// 32-bit size counts; the form cannot exist there and must be left out, not
// built in a buffer sized by the wrapped-around length.
TEST(Export, FormLongerThanTheAddressSpaceIsLeftOut) {
  if (sizeof(size_t) != 4)
    GTEST_SKIP() << "only a 32-bit size wraps around";
  std::string text(16u << 20, 'a');
  // 257 entries of 16777216 characters, each with a space and two quotes, plus 25 fixed bytes make
  // 4311745308. Modulo 2^32 that is 16778012, a size an allocation could well satisfy although the
  // form is far longer.
  std::vector<const char *> entries(257, text.c_str()); // about 4.3 GB of form
  list_ptr list = make_list(entries);
  option_desc d = make_desc("x", 1 | ARGBRIDGE_STACKED_BIT);
  d.stacked_args = list.get();
  // Only the list form is dropped; the presence pair, which comes first, is still evaluated.
  EXPECT_EQ(run_one(d), std::vector<std::string>{pair_tt});
}

// In a 32-bit build the library reads the fixed offsets, whatever the host's
// own declarations: fill raw bytes and check what comes out.
TEST(Layout, ThirtyTwoBitOffsets) {
  if (sizeof(void *) != 4)
    GTEST_SKIP() << "the fixed layout is the 32-bit one";
  // The argument's type decides how many bytes are written, which is why the numbers below are
  // spelled with explicit widths. Arrays passed by value decay to pointers, so e0 stores an
  // address, not characters.
  auto put = [](unsigned char *at, auto value) { std::memcpy(at, &value, sizeof value); };
  static const char text[] = "x\"y";
  static const char name0[] = "alpha";
  static const char name1[] = "beta";
  static const char e0[] = "e0";
  static const char e1[] = "e1";

  alignas(8) unsigned char list[16];
  std::memset(list, 0xEE, sizeof list);
  // The entry count is at offset 0 and the entry pointers start at 8. Bytes 4 to 7 keep the
  // filler, so reading an entry from there would give a junk pointer.
  put(list + 0, int32_t{2});
  put(list + 8, e0);
  put(list + 12, e1);

  alignas(8) unsigned char descs[128];
  std::memset(descs, 0xCC, sizeof descs); // junk in every byte not read
  // The second descriptor starts 64 bytes after the first, which pins the descriptor size as well
  // as the field offsets.
  unsigned char *d0 = descs, *d1 = descs + 64;
  put(d0 + 12, uint16_t{2});
  put(d0 + 14, uint16_t{2});
  put(d0 + 16, uint32_t{1 | ARGBRIDGE_STACKED_BIT | type_bits(1)});
  // Filled in although the stacked list wins: the expected calls contain no opt-arg-alpha.
  put(d0 + 24, text);
  put(d0 + 28, static_cast<const void *>(list));
  put(d0 + 52, name0);
  put(d1 + 12, uint16_t{1});
  put(d1 + 14, uint16_t{0});
  put(d1 + 16, uint32_t{type_bits(5)});
  // The number occupies the same offset as the text pointer above, and it is 32 bits wide here.
  put(d1 + 24, int32_t{-5});
  put(d1 + 28, static_cast<const void *>(nullptr));
  put(d1 + 52, name1);

  alignas(8) unsigned char set[108];
  std::memset(set, 0xDD, sizeof set);
  // The descriptor pointer is at offset 68 and the count at 104, the last four bytes of the 108.
  // The filler elsewhere makes a read at a wrong offset show up as a junk pointer or count.
  put(set + 68, static_cast<const void *>(descs));
  put(set + 104, int32_t{2});

  recorded.clear();
  export_options_to_halvo(reinterpret_cast<const option_set *>(set));
  EXPECT_EQ(recorded, (std::vector<std::string>{
                          "(define opt-enabled-alpha #t) (define have-opt-alpha #t)",
                          "(define opt-ct-alpha 2)\n",
                          "(define opt-args-alpha `( \"e0\" \"e1\" ))\n",
                          "(define opt-enabled-beta #t) (define have-opt-beta #f)",
                          "(define opt-arg-beta -5)\n",
                      }));
}

} // namespace
