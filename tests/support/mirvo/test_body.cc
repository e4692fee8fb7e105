#include "test_body.h"

std::string mixed_body() {
  std::string body;
  for (int i = 0; i < 3000; i++) {
    body += "line " + std::to_string(i) + "\r\n";
    if (i % 7 == 0)
      body += "lone\rcr and lone\nlf ";
    // The explicit length keeps the leading NUL.
    if (i % 11 == 0)
      body += std::string("\0\x01\x1f\x7f\x80\xc3\xa9\xff", 8);
    if (i % 13 == 0)
      body += std::string(70, 'w') + "\r\n\r\n";
  }
  return body;
}
