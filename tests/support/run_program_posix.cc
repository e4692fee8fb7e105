// run_program and the temporary folders on POSIX systems: fork and execve,
// with the emulator in front of the build's programs in a cross build.
#include "run_program.h"

#include "emulator.h"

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

[[noreturn]] void child_fail(const char *what) {
  // Only async-signal-safe calls between fork and exec.
  const char prefix[] = "run_program: ";
  (void)!write(2, prefix, sizeof prefix - 1);
  (void)!write(2, what, strlen(what));
  (void)!write(2, "\n", 1);
  _exit(127);
}

void move_fd(int from, int to) {
  if (from == to)
    return;
  if (dup2(from, to) < 0)
    child_fail("dup2");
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
void place_output(stdout_mode mode, int pipe_end, int fd) {
  switch (mode) {
  case stdout_mode::pipe:
    move_fd(pipe_end, fd);
    break;
  case stdout_mode::closed:
    close(fd);
    close(pipe_end);
    break;
  case stdout_mode::dev_full: {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0)
      child_fail("open /dev/full");
    move_fd(full, fd);
    close(pipe_end);
    break;
  }
  }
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

run_result run_program(const run_request &request) {
  exec_line line = command_for(request.program, request.argv);
  std::vector<std::string> &args = line.argv;
  std::vector<char *> argv;
  for (auto &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = request.env;
  std::vector<char *> envp;
  for (auto &e : env_copy)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
    return {};
  // A child that stops reading must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  pid_t pid = fork();
  if (pid < 0)
    return {};
  if (pid == 0) {
    if (request.cwd && chdir(request.cwd->c_str()) != 0)
      child_fail("chdir");
    if (request.stdin_path) {
      int fd = open(request.stdin_path->c_str(), O_RDONLY);
      if (fd < 0)
        child_fail("open stdin");
      move_fd(fd, 0);
      close(in_pipe[0]);
    } else {
      move_fd(in_pipe[0], 0);
    }
    place_output(request.out, out_pipe[1], 1);
    place_output(request.err, err_pipe[1], 2);
    // dup2 clears close-on-exec on 0, 1 and 2; everything else closes.
    signal(SIGPIPE, SIG_DFL);
    if (request.in_child)
      request.in_child();
    execve(line.path.c_str(), argv.data(), envp.data());
    child_fail("execve");
  }

  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  run_result result;
  size_t written = 0;
  int in_fd = in_pipe[1];
  if (request.stdin_path || request.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  char buf[65536];
  while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in_fd >= 0)
      fds[n++] = {in_fd, POLLOUT, 0};
    if (out_fd >= 0)
      fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0)
      fds[n++] = {err_fd, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents)
        continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, request.input.data() + written, request.input.size() - written);
        if (w > 0)
          written += w;
        if (w < 0 && errno != EAGAIN && errno != EINTR)
          written = request.input.size();
        if (written == request.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      int &fd = fds[i].fd == out_fd ? out_fd : err_fd;
      std::string &sink = fds[i].fd == out_fd ? result.out : result.err;
      ssize_t r = read(fd, buf, sizeof buf);
      if (r > 0) {
        sink.append(buf, r);
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fd);
        fd = -1;
      }
    }
  }

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
    if (line.path != request.program)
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
