/* A host that brings its own interpreter (interpreter.c), built against an
 * install of argbridge alone, as export_options_to_halvo(3) shows: one text
 * option, given twice. */
#include <argbridge.h>

int main(void) {
  static const option_desc output = {
      .max_count = 3,
      .occurrence_count = 2,
      .state_flags = 1u | (ARGBRIDGE_ARG_TEXT << ARGBRIDGE_ARG_TYPE_SHIFT),
      .arg_value = {.text = "out.txt"},
      .name = "output",
  };
  const option_set options = {.descriptors = &output, .descriptor_count = 1};
  export_options_to_halvo(&options);
  return 0;
}
