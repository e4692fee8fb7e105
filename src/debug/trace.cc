#include "trace.h"

#include <cstdio>

#include "dump.h"

int my_trace(MIRVO *handle, mirvo_infotype type, char *data, size_t size, void *userp) {
  struct data *config = static_cast<struct data *>(userp);
  const char *text;
  (void)handle;

  if (static_cast<unsigned>(type) > 6)
    return 0;
  switch (type) {
  case MIRVOINFO_TEXT:
    fprintf(stderr, "== Info: %s", data);
    return 0;
  case MIRVOINFO_HEADER_IN:
    text = "<= Recv header";
    break;
  case MIRVOINFO_HEADER_OUT:
    text = "=> Send header";
    break;
  case MIRVOINFO_DATA_IN:
    text = "<= Recv data";
    break;
  case MIRVOINFO_DATA_OUT:
    text = "=> Send data";
    break;
  case MIRVOINFO_SSL_DATA_IN:
    text = "<= Recv SSL data";
    break;
  default:
    text = "=> Send SSL data";
    break;
  }
  dump(text, stderr, reinterpret_cast<const unsigned char *>(data), size, config->trace_ascii);
  return 0;
}
