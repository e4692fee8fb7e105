/*
 * Has a shell try the import; status 0 means it worked.
 */
#include "program_support.h"

#include <cstdlib>

bool python_available(std::string *why) {
  why->clear();
  return system("python3 -c 'import http.server' >/dev/null 2>&1") == 0;
}
