/* A host built against the installed headers and libraries, in plain C. */
#include <argbridge.h>
#include <halvo.h>

#include <stdio.h>
#include <stdlib.h>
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
  char *text = hl_write_to_string(hl_lookup("opt-arg-level"));
  if (text == NULL)
    return 1;
  puts(text);
  free(text);
  return 0;
}
