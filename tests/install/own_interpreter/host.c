/* A host that brings its own interpreter (interpreter.c), built against an
 * install of argbridge alone, as export_options_to_halvo(3) shows. */
#include <argbridge.h>

#include <string.h>

int main(void) {
  option_desc d;
  option_set set;
  memset(&d, 0, sizeof d);
  memset(&set, 0, sizeof set);
  d.name = "level";
  d.max_count = 1;
  d.state_flags = 1 | (ARGBRIDGE_ARG_NUMBER << ARGBRIDGE_ARG_TYPE_SHIFT);
  d.arg_value.number = -7;
  set.descriptors = &d;
  set.descriptor_count = 1;
  export_options_to_halvo(&set);
  return 0;
}
