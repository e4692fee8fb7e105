#include "program_support.h"

kit_test::run_result run_debug(const std::string &url, kit_test::stream_mode out,
                               std::vector<std::string> env) {
  std::string program = kit_test::program_path("debug_at_url");
  return kit_test::run_program(
      {.program = program, .argv = {program, url}, .out = out, .env = std::move(env)});
}

bool break_stream(kit_test::run_request *request, int fd, broken_stream kind, std::string *) {
  // On Windows, which has no full device, the runner's full stream is a
  // pipe whose reader has gone, so there those two are one case.
  kit_test::stream_mode mode = kind == STREAM_CLOSED ? kit_test::stream_mode::closed
                               : kind == STREAM_FULL ? kit_test::stream_mode::dev_full
                                                     : kit_test::stream_mode::reader_gone;
  (fd == 1 ? request->out : request->err) = mode;
  return true;
}
