/* The host's own interpreter: it writes every text it is handed, between
 * brackets, and returns no value, as the contract allows. */
#include <stdio.h>

struct hl_object;
const struct hl_object *hl_eval_str(const char *text);

const struct hl_object *hl_eval_str(const char *text) {
  printf("[%s]", text);
  return NULL;
}
