// The export with the real interpreter: what Scheme code sees afterwards.
#include "option_table.h"

#include "halvo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using namespace argbridge_test;

namespace {

// Copies by the length hl_text reports rather than up to a zero byte, so the comparison covers the
// whole string. A null result becomes a marker text, which makes a mismatch readable and avoids
// building a std::string from null.
std::string bytes_of(hl_value v) {
  size_t length = 0;
  const char *text = hl_text(v, &length);
  return text != nullptr ? std::string(text, length) : std::string("<not a string>");
}

// The interpreter's text is copied before std::free releases it, so callers never own the buffer.
// A null result reads as an empty string.
std::string written(hl_value v) {
  char *text = hl_write_to_string(v);
  std::string s = text != nullptr ? text : "";
  std::free(text);
  return s;
}

// The value of an expression evaluated as Scheme code, written.
std::string eval_written(const char *expression) {
  return written(hl_eval_str(expression));
}

// Starts at 1 because the text is passed as a C string, which a zero byte would end. The counter
// is an int so that it can reach 256 and stop; the result has 255 bytes.
std::string every_byte() {
  std::string s;
  for (int c = 1; c < 256; c++)
    s += static_cast<char>(c);
  return s;
}

TEST(EndToEnd, SchemeSeesTheOptionTable) {
  const std::string all_bytes = every_byte();
  const std::string big(10000, 'z');
  std::vector<const char *> entries{"first", "sec\"ond\\", "th\nird"};
  list_ptr list = make_list(entries);
  list_ptr empty = make_list({});

  std::vector<option_desc> descs{
      make_desc("verbose", 1, 10, 3),
      make_desc("output", 1 | type_bits(1)),
      make_desc("include", 1 | ARGBRIDGE_STACKED_BIT | type_bits(1), 100, 3),
      make_desc("none", 1 | ARGBRIDGE_STACKED_BIT | type_bits(1), 100, 0),
      make_desc("color", 1 | ARGBRIDGE_DISABLED_BIT | type_bits(3)),
      make_desc("fast", type_bits(3)),
      make_desc("low", type_bits(5)),
      make_desc("high", 1 | type_bits(5)),
      make_desc("offset", type_bits(4)),
      make_desc("big", type_bits(1)),
      make_desc("secret", 0x200000 | 1 | type_bits(5)),
  };
  // The assignments go by position in the table above, so inserting a descriptor there means
  // renumbering them.
  descs[1].arg_value.text = all_bytes.c_str();
  descs[2].stacked_args = list.get();
  descs[3].stacked_args = empty.get();
  descs[4].arg_value.number = 0;
  descs[5].arg_value.number = 1;
  descs[6].arg_value.number = LONG_MIN;
  descs[7].arg_value.number = LONG_MAX;
  descs[8].arg_value.number = -12;
  descs[9].arg_value.text = big.c_str();
  // The value is set although 0x200000 leaves the whole option out; the lookups at the end expect
  // neither variable to exist.
  descs[10].arg_value.number = 4;
  option_set set = make_set(descs);

  testing::internal::CaptureStderr();
  export_options_to_halvo(&set);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every form is accepted";

  EXPECT_EQ(eval_written("opt-enabled-verbose"), "#t");
  EXPECT_EQ(eval_written("have-opt-verbose"), "#t");
  EXPECT_EQ(eval_written("opt-ct-verbose"), "3");
  EXPECT_EQ(bytes_of(hl_lookup("opt-arg-output")), all_bytes);
  EXPECT_EQ(bytes_of(hl_eval_str("opt-arg-big")), big);
  EXPECT_EQ(eval_written("have-opt-big"), "#f");

  // Walks the list pair by pair. The ASSERT stops the test before hl_car is given something other
  // than a pair, and the HL_NIL check after the loop shows that no fourth entry follows.
  hl_value l = hl_lookup("opt-args-include");
  for (const char *entry : entries) {
    ASSERT_EQ(hl_type_of(l), HL_PAIR);
    EXPECT_EQ(bytes_of(hl_car(l)), entry);
    l = hl_cdr(l);
  }
  EXPECT_EQ(hl_type_of(l), HL_NIL);
  EXPECT_EQ(eval_written("opt-args-include"), "(\"first\" \"sec\\\"ond\\\\\" \"th\\nird\")");
  EXPECT_EQ(hl_lookup("opt-arg-include"), nullptr) << "a stacked option gets only its list";
  EXPECT_EQ(eval_written("opt-args-none"), "()");
  EXPECT_EQ(eval_written("opt-ct-none"), "0");

  // Disabled and present are separate facts: this option is set, so have-opt is true while
  // opt-enabled is false.
  EXPECT_EQ(eval_written("opt-enabled-color"), "#f");
  EXPECT_EQ(eval_written("have-opt-color"), "#t");
  EXPECT_EQ(eval_written("opt-arg-color"), "#f");
  EXPECT_EQ(eval_written("opt-arg-fast"), "#t");
  EXPECT_EQ(hl_integer(hl_lookup("opt-arg-low")), LONG_MIN);
  EXPECT_EQ(hl_integer(hl_lookup("opt-arg-high")), LONG_MAX);
  EXPECT_EQ(eval_written("opt-arg-offset"), "-12");
  EXPECT_EQ(hl_lookup("have-opt-secret"), nullptr);
  EXPECT_EQ(hl_lookup("opt-arg-secret"), nullptr);

  // Later Scheme code builds on the variables.
  EXPECT_EQ(eval_written("(define copy opt-args-include) copy"), eval_written("opt-args-include"));
}

TEST(EndToEnd, ASecondExportRedefinesFromTheCurrentTable) {
  std::vector<option_desc> descs{make_desc("again", 1 | type_bits(5), 5, 1)};
  descs[0].arg_value.number = 1;
  option_set set = make_set(descs);
  export_options_to_halvo(&set);
  EXPECT_EQ(eval_written("opt-ct-again"), "1");
  // The set was built before these changes and is not rebuilt, so the second export can give 2 and
  // -2 only if the set refers to this vector's descriptors. The vector must therefore stay in
  // place between the calls.
  descs[0].occurrence_count = 2;
  descs[0].arg_value.number = -2;
  export_options_to_halvo(&set);
  EXPECT_EQ(eval_written("opt-ct-again"), "2");
  EXPECT_EQ(eval_written("opt-arg-again"), "-2");
}

} // namespace
