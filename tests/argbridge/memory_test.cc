// The export short of memory, with the real interpreter behind it: the host
// goes on, nothing is printed, no variable holds anything but the table's
// value, and the next export, with memory back, defines them all.
#include "halvo.h"
#include "malloc_stand_in.h"
#include "option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace argbridge_test;
using kit_test::watch;

namespace {

// Every variable the export defined for these options, written.
std::map<std::string, std::string> variables(const std::vector<option_desc> &descs) {
  static const char *const prefixes[] = {"opt-enabled-", "have-opt-", "opt-ct-", "opt-arg-",
                                         "opt-args-"};
  std::map<std::string, std::string> found;
  for (const option_desc &d : descs) {
    for (const char *prefix : prefixes) {
      std::string name = std::string(prefix) + d.name;
      hl_value v = hl_lookup(name.c_str());
      if (v == nullptr)
        continue;
      std::string text(hl_write(v, nullptr, 0) + 1, '\0');
      text.resize(hl_write(v, text.data(), text.size()));
      found[name] = text;
    }
  }
  return found;
}

TEST(Memory, AnExportShortOfMemoryHarmsNothing) {
  if (!KIT_MALLOC_STAND_IN)
    GTEST_SKIP() << KIT_NO_MALLOC_STAND_IN;
  std::string long_text(6000, 'q'); // past the fixed buffer: a heap buffer of its own
  std::vector<const char *> entries{"a", "b\"c", "d\\e"};
  list_ptr list = make_list(entries);
  std::vector<option_desc> descs{
      make_desc("verbose", 1, 10, 3),
      make_desc("output", 1 | type_bits(1)),
      make_desc("big", type_bits(1)),
      make_desc("include", 1 | ARGBRIDGE_STACKED_BIT | type_bits(1), 100, 3),
      make_desc("jobs", type_bits(5)),
      make_desc("color", 1 | ARGBRIDGE_DISABLED_BIT | type_bits(3)),
  };
  descs[1].arg_value.text = "x \"y\" \\z";
  descs[2].arg_value.text = long_text.c_str();
  descs[3].stacked_args = list.get();
  descs[4].arg_value.number = -4;
  descs[5].arg_value.number = 1;
  option_set set = make_set(descs);

  hl_reset();
  export_options_to_halvo(&set);
  const std::map<std::string, std::string> expected = variables(descs);
  ASSERT_EQ(expected.size(), 19u);

  watch.refused = true;
  long n = 0;
  for (; watch.refused; n++) {
    ASSERT_LT(n, 100000);
    hl_reset();
    testing::internal::CaptureStderr();
    kit_test::refuse_after(n);
    export_options_to_halvo(&set);
    kit_test::stop_refusing();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "allocation " << n;
    for (const auto &[name, value] : variables(descs)) {
      ASSERT_EQ(expected.count(name), 1u) << name;
      EXPECT_EQ(value, expected.at(name)) << name << " after allocation " << n;
    }
    export_options_to_halvo(&set);
    EXPECT_EQ(variables(descs), expected) << "after allocation " << n;
  }
  EXPECT_GT(n, 1) << "no allocation was refused";
}

} // namespace
