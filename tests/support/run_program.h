// Runs a built program the way a shell would, for program-level tests. One
// interface, a file per system: run_program_posix.cc (fork, execve, the
// emulator of a cross build) and run_program_win32.cc (CreateProcess, a
// job object).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit_test {

// How the runner sets up a standard stream of the child.
enum class stream_mode {
  pipe,        // captured into run_result::out (or ::err)
  closed,      // not open in the child
  dev_full,    // every write fails: /dev/full (ENOSPC) on POSIX; on Windows,
               // which has no full device, a pipe whose reader is gone (EINVAL)
  reader_gone, // a pipe whose reader has gone before the child starts: EPIPE,
               // and SIGPIPE at its default, on POSIX; EINVAL on Windows
  read_only,   // open for reading only: every write fails (EBADF)
  to_stderr,   // standard output only: the same pipe as standard error, to
               // see the order of both in run_result::err
};

// How long a run may take unless its request says otherwise: a program that
// hangs fails its test, and is ended, instead of stalling the suite.
constexpr int default_deadline_ms = 60000;

struct run_request {
  std::string program;                   // path of the executable
  std::vector<std::string> argv;         // argv[0] included; empty means {program}
  std::string input;                     // bytes fed to standard input
  std::optional<std::string> stdin_path; // open this path as standard input instead
  stream_mode out = stream_mode::pipe;
  stream_mode err = stream_mode::pipe; // run_result::err stays empty unless a pipe
  std::vector<std::string> env;        // the whole environment; empty by default
  std::optional<std::string> cwd;      // working directory of the child
  // Runs in the child just before exec (POSIX only: a test that needs it
  // skips on Windows, and run_program fails it). With no program, the forked
  // child runs it instead of any program, and it must end the process
  // itself (exit, for at-exit routines to run).
  std::function<void()> in_child;
  int deadline_ms = default_deadline_ms; // from the start to the end of the run
};

// Windows has no signals: a program that aborts or crashes there ends with
// an exit status (3 for abort, the exception code for a crash).
struct run_result {
  int status = -1;        // exit status, or -1 when killed by a signal
  int signal = 0;         // the terminating signal, or 0
  std::string out;        // standard output bytes (stream_mode::pipe only)
  std::string err;        // standard error bytes
  bool timed_out = false; // the deadline passed and the runner ended the program
  bool started = true;    // false when the program never ran (status 127)
};

// A program between its start and its collection, which every started
// program must have (it ends nothing before). Its fields belong to the
// system's runner file.
struct started_program {
  std::string program;    // for the messages
  std::string input;      // what is still to be fed to standard input
  long long deadline = 0; // on now_ms()'s clock (run_reports.h)
  int deadline_ms = 0;
  bool through_emulator = false;
  long long process = -1;                // pid, or the process handle; -1 if it never started
  long long job = 0;                     // Windows: the job that holds it and its children
  long long in = -1, out = -1, err = -1; // the runner's ends of the pipes, -1 when none
  run_result failure;                    // the report of a start that failed
};

// Starts the program as the request says and returns at once. A start that
// fails (no such program, too long a command line, no pipes, a failed chdir
// or open in the child) reports the same way on every system: the program
// never runs, and the collection says started false, status 127 and
// "run_program: cannot start <program>: <step>: <reason>" on standard
// error, as a shell would; the test decides what that means. A request
// that cannot have a meaning on this system (in_child on Windows, a
// program of the build machine under wine) fails the running test too.
// In a cross build, a program built for the target (an ELF file for the
// same machine as this test) is started through the emulator, with the
// argv[0] asked for; others run directly.
started_program start_program(const run_request &request);

// Feeds the input, gathers the output and waits for the end of a started
// program; every pipe and handle of it is closed afterwards. When the
// deadline passes first, the program and every process it started are
// ended, the running test fails with a message naming the program, and the
// result says timed_out (with what had come until then).
run_result collect_program(started_program &started);

// start_program, then collect_program.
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

// The system's text for the error that writes to stream_mode::dev_full fail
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
