/* A user of the installed transfer library, in plain C: a URL of a scheme
 * it does not serve fails before any connection, so no network is needed,
 * but the program links the whole library and OpenSSL. */
#include <mirvo.h>

#include <stdio.h>

int main(void) {
  MIRVO *handle = mirvo_easy_init();
  if (handle == NULL)
    return 1;
  MIRVOcode set = mirvo_easy_setopt(handle, MIRVOOPT_URL, "gopher://localhost/");
  MIRVOcode done = mirvo_easy_perform(handle);
  mirvo_easy_cleanup(handle);
  printf("%d %d\n", (int)set, (int)(done == MIRVOE_UNSUPPORTED_SCHEME));
  return 0;
}
