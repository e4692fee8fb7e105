#include "program_support.h"

kit_test::run_result run_debug(const std::string &url, kit_test::stream_mode out,
                               std::vector<std::string> env) {
  std::string program = kit_test::program_path("debug_at_url");
  return kit_test::run_program(
      {.program = program, .argv = {program, url}, .out = out, .env = std::move(env)});
}
