// Time of one export of a typical option table into the interpreter layer,
// and of the interpreter on the export's forms. Prints one line per figure.
#include "argbridge.h"
#include "halvo.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The steady clock never steps backwards, so a change of the system time during a run can't
// distort a figure.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
  // 40 options: counted flags, texts, numbers, truth values, two stacked lists.
  constexpr int count = 40;
  std::vector<std::string> names;
  // All names are built before any c_str() is taken below: a growing vector moves its strings,
  // which could leave earlier name pointers dangling.
  for (int i = 0; i < count; i++)
    names.push_back("option-" + std::to_string(i));
  // The list ends in a flexible array, which sizeof leaves out, so room for its 8 pointers is
  // added by hand; alignas makes the bytes fit to hold the record.
  alignas(stacked_arg_list) unsigned char storage[sizeof(stacked_arg_list) + 8 * sizeof(char *)];
  auto *list = reinterpret_cast<stacked_arg_list *>(storage);
  list->entry_count = 8;
  for (int i = 0; i < 8; i++)
    list->entries[i] = "/usr/include/some/dir";
  std::vector<option_desc> descs(count);
  for (int i = 0; i < count; i++) {
    option_desc &d = descs[i];
    std::memset(&d, 0, sizeof d);
    d.name = names[i].c_str();
    d.max_count = i % 4 == 0 ? 10 : 1;
    d.occurrence_count = i % 3;
    unsigned type = static_cast<unsigned>(i % 6);
    // Option 4 gets presence bit 1 and type 4, so with max_count 10 it yields a presence pair, a
    // count of 1 and the number -16.
    d.state_flags = (i % 3 != 0 ? 1u : 0u) | (type << ARGBRIDGE_ARG_TYPE_SHIFT);
    if (type == 1)
      d.arg_value.text = "some \"quoted\" value";
    else
      d.arg_value.number = i - 20;
    // Option 1 is set, so its list form goes out in place of its text.
    if (i % 20 == 1) {
      d.stacked_args = list;
      d.state_flags |= ARGBRIDGE_STACKED_BIT;
    }
  }
  option_set set;
  std::memset(&set, 0, sizeof set);
  set.descriptors = descs.data();
  set.descriptor_count = count;

  constexpr int rounds = 20000;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++)
    export_options_to_halvo(&set);
  double per_export = seconds_since(start) / rounds;
  // For example, 0.00002 s per export prints as 20.0 us and 500 ns per option.
  std::printf("export of %d options into halvo: %.1f us per call (%.0f ns per option)\n", count,
              per_export * 1e6, per_export * 1e9 / count);

  const char *form = "(define opt-args-include `( \"/usr/include\" \"/opt/x\" \"a\\\"b\" ))\n";
  start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds * 10; r++)
    hl_eval_str(form);
  std::printf("hl_eval_str of a list form: %.0f ns per call\n",
              seconds_since(start) / (rounds * 10) * 1e9);
  return 0;
}
