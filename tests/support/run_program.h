// Runs a built program the way a shell would, for program-level tests. One
// interface, a file per system: run_program_posix.cc (fork, execve, the
// emulator of a cross build) and run_program_win32.cc (CreateProcess).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit_test {

enum class stdout_mode {
  pipe,     // captured into run_result::out
  closed,   // descriptor 1 closed before exec
  dev_full, // every write fails: /dev/full (ENOSPC) on POSIX; on Windows,
            // which has no full device, a pipe whose reader is gone (EINVAL)
};

struct run_request {
  std::string program;                   // path of the executable
  std::vector<std::string> argv;         // argv[0] included; empty means {program}
  std::string input;                     // bytes fed to standard input
  std::optional<std::string> stdin_path; // open this path as standard input instead
  stdout_mode out = stdout_mode::pipe;
  // Standard error the same ways; run_result::err stays empty unless a pipe.
  stdout_mode err = stdout_mode::pipe;
  std::vector<std::string> env;   // the whole environment; empty by default
  std::optional<std::string> cwd; // working directory of the child
  std::function<void()> in_child; // runs in the child just before exec
                                  // (POSIX only: a test that needs it skips
                                  // on Windows, and run_program fails it)
};

// Windows has no signals: a program that aborts or crashes there ends with
// an exit status (3 for abort, the exception code for a crash).
struct run_result {
  int status = -1; // exit status, or -1 when killed by a signal
  int signal = 0;  // the terminating signal, or 0
  std::string out; // standard output bytes (stdout_mode::pipe only)
  std::string err; // standard error bytes
};

// Starts the program and waits for it. In a cross build, a program built
// for the target (an ELF file for the same machine as this test) is started
// through the emulator, with the argv[0] asked for; others run directly.
run_result run_program(const run_request &request);

// What run_program passes to execve: the path to start and the whole argv.
// For tests that start programs themselves.
struct exec_line {
  std::string path;
  std::vector<std::string> argv;
};
exec_line command_for(const std::string &program, const std::vector<std::string> &argv);

// True in a cross build whose test programs run under an emulator that the
// test itself must put in front of the programs it starts (qemu-user).
// False natively and under wine, where a test binary starts Windows
// programs itself.
bool emulated();

// The path of the running test binary, and its whole environment.
std::string own_path();
std::vector<std::string> own_environment();

// The running test's whole name (suite.name), as --gtest_filter takes it,
// for a test that starts its own binary again on itself; empty outside a
// test.
std::string current_test_name();

// Whether run_request::in_child can run (false on Windows, which starts a
// program without a fork), and why a test that needs it skips there.
bool in_child_supported();
constexpr const char *no_in_child =
    "Windows starts a program without a fork: nothing runs in the child before it starts, and "
    "it has no RLIMIT_* limits to set there";

// Whether a test can start the build machine's own programs (the shell, a
// C compiler): not from inside wine, which starts only Windows programs
// (run_program fails the test that tries). Why the test skips there.
bool host_programs_supported();
constexpr const char *no_host_programs =
    "a test under wine starts Windows programs only, not the build machine's";

// For in_child: limits the address space of the process to bytes
// (RLIMIT_AS). Never called on Windows.
void limit_address_space(unsigned long bytes);

// The system's text for the error that writes to stdout_mode::dev_full fail
// with (strerror of ENOSPC on POSIX, of EINVAL on Windows).
const char *full_output_error();

// A new read-write descriptor on an empty file of its own, which goes away
// when the descriptor is closed (a memory file where the system has one).
// -1 when none can be made.
int scratch_file();

// Why a test of a program under a small RLIMIT_AS skips when emulated.
constexpr const char *address_limit_binds_emulator =
    "under qemu-user the address-space limit binds the emulator, whose memory is not the "
    "program's";

// Whether KIT_REQUIRE_TOOLS is set (and not 0): CI sets it after installing
// every tier, so that a test missing an outside tool fails instead of
// skipping.
bool tools_required();

// Skips the running test for lack of an outside tool, or fails it when
// tools are required.
#define KIT_SKIP_WITHOUT_TOOL(why)                                                                 \
  do {                                                                                             \
    if (kit_test::tools_required())                                                                \
      GTEST_FAIL() << why << " (KIT_REQUIRE_TOOLS is set)";                                        \
    else                                                                                           \
      GTEST_SKIP() << why;                                                                         \
  } while (0)

// Path of a program built by this tree (build/bin/<name>; on Windows the
// name gains ".exe").
std::string program_path(const std::string &name);

// A fresh empty directory under the test's temporary directory, removed by
// the caller with remove_tree, which fails the running test when anything
// is left.
std::string make_temp_dir();
void remove_tree(const std::string &path);

} // namespace kit_test
