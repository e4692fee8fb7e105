// The export takes heap memory only for a form that does not fit its
// buffer. This executable counts the blocks the library takes through the
// test support's malloc stand-in, which the sanitizers leave out.
#include "option_table.h"

#include "halvo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "malloc_stand_in.h"

using namespace argbridge_test;
using kit_test::watch;

namespace {
std::vector<size_t> form_lengths;
} // namespace

extern "C" hl_value hl_eval_str(const char *text) {
  bool was = watch.tracking;
  watch.tracking = false; // the recording's own memory is not the library's
  form_lengths.push_back(std::string(text).size());
  watch.tracking = was;
  return nullptr;
}

namespace {

int export_counting(std::vector<option_desc> &descs) {
  option_set set = make_set(descs);
  form_lengths.clear();
  watch.blocks_taken = 0;
  watch.tracking = true;
  export_options_to_halvo(&set);
  watch.tracking = false;
  return static_cast<int>(watch.blocks_taken);
}

TEST(Allocation, OnlyForFormsLongerThanTheBuffer) {
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << KIT_NO_MALLOC_STAND_IN;
  std::string fits(4000, 'a');
  std::string edge(4095 - 22, 'b'); // the text form is exactly 4,095 characters
  std::vector<const char *> entries{"x", "y", "z"};
  list_ptr list = make_list(entries);
  std::vector<option_desc> descs{
      make_desc("n", 1 | type_bits(5), 5, 2), make_desc("t", 1 | type_bits(1)),
      make_desc("x", 1 | type_bits(1)),       make_desc("l", 1 | ARGBRIDGE_STACKED_BIT, 9, 3),
      make_desc("b", type_bits(3)),
  };
  descs[1].arg_value.text = fits.c_str();
  descs[2].arg_value.text = edge.c_str();
  descs[3].stacked_args = list.get();
  EXPECT_EQ(export_counting(descs), 0);
  ASSERT_EQ(form_lengths.size(), 12u);
  EXPECT_EQ(form_lengths[6], 4095u);

  std::string big(5000, 'c');
  std::string long_name(4100, 'm');
  std::vector<option_desc> long_ones{
      make_desc("t", 1 | type_bits(1)),
      make_desc(long_name.c_str(), 0),
  };
  long_ones[0].arg_value.text = big.c_str();
  // One buffer for the long text form, one for the long presence pair.
  EXPECT_EQ(export_counting(long_ones), 2);
  ASSERT_EQ(form_lengths.size(), 3u);
  EXPECT_EQ(form_lengths[1], 5000u + 22u);
}

} // namespace
