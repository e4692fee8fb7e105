#include "web_server_process.h"

#include "test_socket.h"
#include "whole_file.h"

std::string server_process_first_line(web_server *server, const std::string &out) {
  for (int waited = 0; waited < 10000; waited += 20) {
    tsock_sleep_ms(20);
    std::string text = kit_test::file_contents(out);
    size_t eol = text.find('\n');
    if (eol != std::string::npos)
      return text.substr(0, eol);
    if (!server_process_running(server))
      break;
  }
  return "";
}
