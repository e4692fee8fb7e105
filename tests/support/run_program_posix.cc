// run_program and the temporary folders on POSIX systems: fork and execve,
// with the emulator in front of the build's programs in a cross build.
#include "run_program.h"

#include "emulator.h"
#include "run_reports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kit_test {
namespace {

// The steps of the child before exec that can fail, as the parent names them.
constexpr const char *child_steps[] = {
    "chdir", "open standard input", "open /dev/full", "open /dev/null", "pipe", "dup2", "execve"};
enum child_step { STEP_CHDIR, STEP_STDIN, STEP_FULL, STEP_NULL, STEP_PIPE, STEP_DUP2, STEP_EXEC };

// The close-on-exec pipe the child reports a failed step on; the parent
// reads either that or, once exec succeeded, nothing.
int report_fd = -1;

[[noreturn]] void child_fail(child_step step) {
  // Only async-signal-safe calls between fork and exec.
  int words[2] = {step, errno};
  (void)!write(report_fd, words, sizeof words);
  _exit(127);
}

void move_fd(int from, int to) {
  if (from == to)
    return;
  if (dup2(from, to) < 0)
    child_fail(STEP_DUP2);
  close(from);
}

// The part of an ELF header that says which machine runs the file: class,
// byte order and e_machine. Empty when the file is not ELF.
std::string elf_machine(const char *path) {
  unsigned char header[20];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  ssize_t n = read(fd, header, sizeof header);
  close(fd);
  if (n != ssize_t(sizeof header) || memcmp(header, "\177ELF", 4) != 0)
    return {};
  return std::string(reinterpret_cast<char *>(header) + 4, 2) +
         std::string(reinterpret_cast<char *>(header) + 18, 2);
}

// Whether the program is built for the machine this test binary runs on
// under the emulator. Under qemu-user /proc/self/exe is the emulated binary.
bool needs_emulator(const std::string &program) {
  static const std::string own = elf_machine("/proc/self/exe");
  return !own.empty() && elf_machine(program.c_str()) == own;
}

// qemu-user reports a fatal signal of the program it runs on standard error
// ("qemu: uncaught target signal 6 (Aborted) - core dumped") before it dies
// of the same signal; the line is the emulator's, not the program's.
void drop_emulator_signal_report(std::string &err) {
  const std::string report = "qemu: uncaught target signal ";
  size_t at = err.rfind(report);
  if (at != std::string::npos && (at == 0 || err[at - 1] == '\n') &&
      err.find('\n', at) == err.size() - 1)
    err.erase(at);
}

// In the child: descriptor fd as mode asks, pipe_end the write end of its
// capturing pipe.
void place_output(stream_mode mode, int pipe_end, int fd) {
  int other = -1;
  switch (mode) {
  case stream_mode::pipe:
    move_fd(pipe_end, fd);
    return;
  case stream_mode::closed:
    close(fd);
    break;
  case stream_mode::dev_full:
    other = open("/dev/full", O_WRONLY);
    if (other < 0)
      child_fail(STEP_FULL);
    break;
  case stream_mode::read_only:
    other = open("/dev/null", O_RDONLY);
    if (other < 0)
      child_fail(STEP_NULL);
    break;
  case stream_mode::reader_gone: {
    int p[2];
    if (pipe(p) != 0)
      child_fail(STEP_PIPE);
    close(p[0]);
    other = p[1];
    break;
  }
  case stream_mode::to_stderr:
    if (dup2(2, fd) < 0)
      child_fail(STEP_DUP2);
    break;
  }
  if (other >= 0)
    move_fd(other, fd);
  close(pipe_end);
}

// In the child: everything the request asks for before the program starts.
void prepare_child(const run_request &request, int in_read, int in_write, int out_write,
                   int err_write) {
  // A group of its own, so that a deadline ends whatever the program started.
  setpgid(0, 0);
  if (request.cwd && chdir(request.cwd->c_str()) != 0)
    child_fail(STEP_CHDIR);
  close(in_write);
  if (request.stdin_path) {
    int fd = open(request.stdin_path->c_str(), O_RDONLY);
    if (fd < 0)
      child_fail(STEP_STDIN);
    move_fd(fd, 0);
    close(in_read);
  } else {
    move_fd(in_read, 0);
  }
  // Standard error first: standard output may be made a copy of it.
  place_output(request.err, err_write, 2);
  place_output(request.out, out_write, 1);
  // dup2 clears close-on-exec on 0, 1 and 2; everything else closes.
  signal(SIGPIPE, SIG_DFL);
}

void close_fd(long long &fd) {
  if (fd >= 0)
    close(static_cast<int>(fd));
  fd = -1;
}

// Ends the program and whatever it started in its group.
void end_group(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

} // namespace

std::string own_path() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

std::vector<std::string> own_environment() {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e)
    env.push_back(*e);
  return env;
}

bool host_programs_supported() {
  return true;
}

bool in_child_supported() {
  return true;
}

void limit_address_space(unsigned long bytes) {
  struct rlimit limit = {bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
}

const char *full_output_error() {
  return strerror(ENOSPC);
}

int scratch_file() {
  return memfd_create("kit-test-scratch", 0);
}

bool emulated() {
  return kit_emulator_words[0] != nullptr;
}

exec_line command_for(const std::string &program, const std::vector<std::string> &argv) {
  exec_line line{program, argv};
  if (line.argv.empty())
    line.argv.push_back(program);
  if (!emulated() || !needs_emulator(program))
    return line;
  // qemu-user's -0 sets the program's argv[0]; the path follows the options.
  std::vector<std::string> words;
  for (const char *const *w = kit_emulator_words; *w; ++w)
    words.push_back(*w);
  line.path = words[0];
  words.insert(words.end(), {"-0", line.argv[0], program});
  words.insert(words.end(), line.argv.begin() + 1, line.argv.end());
  line.argv = std::move(words);
  return line;
}

started_program start_program(const run_request &request) {
  started_program started;
  started.program = request.program.empty() ? std::string("the forked child") : request.program;
  started.deadline_ms = request.deadline_ms;
  started.deadline = now_ms() + request.deadline_ms;
  const bool fork_only = request.program.empty();
  if (fork_only && !request.in_child) {
    ADD_FAILURE() << "run_program: a request without a program needs in_child";
    fail_start(started, "request", "neither a program nor in_child");
    return started;
  }
  exec_line line = command_for(request.program, request.argv);
  started.through_emulator = line.path != request.program;
  std::vector<char *> argv;
  for (auto &a : line.argv)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = request.env;
  std::vector<char *> envp;
  for (auto &e : env_copy)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int *in_pipe = fds, *out_pipe = fds + 2, *err_pipe = fds + 4, *report_pipe = fds + 6;
  auto close_all = [&] {
    for (int &fd : fds)
      if (fd >= 0)
        close(fd);
  };
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC) ||
      pipe2(report_pipe, O_CLOEXEC)) {
    int e = errno;
    close_all();
    fail_start(started, "pipe", strerror(e));
    return started;
  }
  // A child that stops reading must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // Nothing of this process's buffered output may be written twice.
  fflush(stdout);
  fflush(stderr);

  pid_t pid = fork();
  if (pid < 0) {
    int e = errno;
    close_all();
    fail_start(started, "fork", strerror(e));
    return started;
  }
  if (pid == 0) {
    close(report_pipe[0]);
    report_fd = report_pipe[1];
    close(out_pipe[0]);
    close(err_pipe[0]);
    prepare_child(request, in_pipe[0], in_pipe[1], out_pipe[1], err_pipe[1]);
    if (fork_only) {
      close(report_fd); // started: the parent goes on
      request.in_child();
      static const char returned[] = "run_program: in_child returned, and there is no program\n";
      (void)!write(2, returned, sizeof returned - 1);
      _exit(127);
    }
    if (request.in_child)
      request.in_child();
    execve(line.path.c_str(), argv.data(), envp.data());
    child_fail(STEP_EXEC);
  }

  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(report_pipe[1]);
  int words[2];
  ssize_t n;
  while ((n = read(report_pipe[0], words, sizeof words)) < 0 && errno == EINTR) {
  }
  close(report_pipe[0]);
  if (n == ssize_t(sizeof words)) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    fail_start(started, child_steps[words[0]], strerror(words[1]));
    return started;
  }

  started.process = pid;
  started.in = in_pipe[1];
  started.out = out_pipe[0];
  started.err = err_pipe[0];
  if (request.stdin_path || request.input.empty()) {
    close_fd(started.in);
  } else {
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    started.input = request.input;
  }
  return started;
}

run_result collect_program(started_program &started) {
  if (started.process < 0)
    return started.failure;
  pid_t pid = static_cast<pid_t>(started.process);
  run_result result;
  size_t written = 0;
  char buf[65536];
  while (started.in >= 0 || started.out >= 0 || started.err >= 0) {
    // Each open pipe, and the field that holds it.
    pollfd fds[3];
    long long *owners[3];
    int n = 0;
    for (long long *fd : {&started.in, &started.out, &started.err}) {
      if (*fd < 0)
        continue;
      owners[n] = fd;
      fds[n++] = {static_cast<int>(*fd), static_cast<short>(fd == &started.in ? POLLOUT : POLLIN),
                  0};
    }
    int ready = poll(fds, n, ms_left(started));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0) {
      result.timed_out = true;
      break;
    }
    if (ready < 0)
      break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents)
        continue;
      if (owners[i] == &started.in) {
        ssize_t w =
            write(fds[i].fd, started.input.data() + written, started.input.size() - written);
        if (w > 0)
          written += size_t(w);
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == started.input.size())
          close_fd(started.in);
        continue;
      }
      std::string &sink = owners[i] == &started.out ? result.out : result.err;
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0)
        sink.append(buf, size_t(r));
      else if (r == 0 || (errno != EINTR && errno != EAGAIN))
        close_fd(*owners[i]);
    }
  }
  close_fd(started.in);
  close_fd(started.out);
  close_fd(started.err);

  // The streams are closed; the program may still run.
  int wstatus = 0;
  for (int pause_us = 500; !result.timed_out;) {
    pid_t r = waitpid(pid, &wstatus, WNOHANG);
    if (r == pid)
      break;
    if (r < 0 && errno != EINTR)
      break;
    if (r == 0 && ms_left(started) == 0)
      result.timed_out = true;
    else if (r == 0) {
      usleep(pause_us);
      pause_us = pause_us < 20000 ? 2 * pause_us : pause_us;
    }
  }
  if (result.timed_out) {
    end_group(pid);
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    report_deadline(started);
  }
  started.process = -1;
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
    if (started.through_emulator)
      drop_emulator_signal_report(result.err);
  }
  return result;
}

std::string make_temp_dir() {
  const char *base = getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/kit-test-XXXXXX";
  if (!mkdtemp(templ.data()))
    return {};
  return templ;
}

namespace {
// The entry the walk could not remove, for the failure message.
char unremoved[4096];

int remove_entry(const char *p, const struct stat *, int, struct FTW *) {
  if (remove(p) == 0)
    return 0;
  snprintf(unremoved, sizeof unremoved, "%s", p);
  return errno;
}
} // namespace

void remove_tree(const std::string &path) {
  if (path.empty())
    return;
  // A walk that stops early leaves the rest behind without a word, so any
  // stop fails the test that made the folder.
  unremoved[0] = 0;
  int r = nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  if (r == -1)
    ADD_FAILURE() << "cannot remove " << path << ": " << strerror(errno);
  else if (r != 0)
    ADD_FAILURE() << "cannot remove " << path << ": " << unremoved << ": " << strerror(r);
}

} // namespace kit_test
