// The `test` evaluator in process over words taken from the input (split at
// NUL bytes). The exit of the evaluator is taken over (end_process_hook), so
// one process runs every input. Each run must end with status 0, 1 or 2,
// write nothing on standard output, write nothing on standard error for 0
// and 1 and one diagnostic with the program-name prefix for 2, and agree
// with the plain reference (test_reference.cc). File names are looked up in
// a fixture folder made at start-up, whose entries the reference knows.
//
// While an input runs the working folder is the fixture. A crash artifact
// still lands in the folder the fuzzer was started in: without an
// -artifact_prefix of the caller's, start-up adds one that names it.
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "diagnostics.h"
#include "evaluator.h"
#include "test_reference.h"

namespace {

void check(bool ok) {
  if (!ok)
    __builtin_trap();
}

// Setting up the fixture is not under test: a failure there says why.
void require(bool ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "test_evaluator fuzz: %s: %s\n", what, strerror(errno));
    abort();
  }
}

std::jmp_buf evaluation_end;
int ended_status;

[[noreturn]] void take_exit(int status) {
  ended_status = status;
  std::longjmp(evaluation_end, 1);
}

// A stream over a memory file, standing in for stdout or stderr.
struct capture {
  int fd;
  FILE *stream;
};

capture make_capture(const char *name) {
  int fd = memfd_create(name, 0);
  require(fd >= 0, "memfd_create");
  FILE *stream = fdopen(fd, "w+");
  require(stream != nullptr, "fdopen");
  return {fd, stream};
}

std::string take_contents(capture &c) {
  check(fflush(c.stream) == 0);
  off_t size = lseek(c.fd, 0, SEEK_END);
  check(size >= 0);
  std::string text(static_cast<size_t>(size), '\0');
  check(pread(c.fd, text.data(), text.size(), 0) == size);
  check(ftruncate(c.fd, 0) == 0);
  rewind(c.stream);
  return text;
}

capture captured_out, captured_err;
char fixture_dir[4096];
int fixture_fd = -1, home_fd = -1;

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
  return remove(path);
}

void remove_fixture() {
  nftw(fixture_dir, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

bool make_entry(const fixture_entry &e) {
  switch (e.kind) {
  case 'd':
    return e.name[0] == '.' || mkdir(e.name, 0700) == 0;
  case 'p':
    return mkfifo(e.name, 0600) == 0;
  case 'c':
    return mknod(e.name, S_IFCHR | 0600, makedev(1, 3)) == 0;
  case 'b':
    return mknod(e.name, S_IFBLK | 0600, makedev(7, 0)) == 0;
  case 'h':
    return link(e.target, e.name) == 0;
  case 'l':
    return symlink(e.target, e.name) == 0;
  case 's': {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, e.name);
    bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
      close(fd);
    return made;
  }
  default: {
    int fd = open(e.name, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
      return false;
    size_t n = strlen(e.content);
    bool written = write(fd, e.content, n) == static_cast<ssize_t>(n);
    close(fd);
    return written;
  }
  }
}

// Every entry, then its mode and time (the folder's last, as making the
// others changes it); each made entry is checked to be what the table says.
void make_fixture() {
  const char *tmp = getenv("TMPDIR");
  snprintf(fixture_dir, sizeof fixture_dir, "%s/kit-fuzz-test-XXXXXX",
           tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
  require(mkdtemp(fixture_dir) != nullptr, "mkdtemp");
  atexit(remove_fixture);
  home_fd = open(".", O_RDONLY | O_DIRECTORY);
  fixture_fd = open(fixture_dir, O_RDONLY | O_DIRECTORY);
  require(home_fd >= 0 && fixture_fd >= 0 && fchdir(fixture_fd) == 0, "fixture folder");
  for (size_t i = 0; i < fixture_size; ++i) {
    fixture_entry &e = fixture[i];
    // Device files need privilege; without it they are missing names.
    e.present = make_entry(e);
    require(e.present || e.kind == 'c' || e.kind == 'b', e.name);
  }
  for (size_t pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < fixture_size; ++i) {
      const fixture_entry &e = fixture[i];
      bool is_folder = e.name[0] == '.';
      if (!e.present || e.kind == 'l' || e.kind == 'h' || is_folder != (pass == 1))
        continue;
      struct timespec when = {static_cast<time_t>(e.mtime_sec), e.mtime_nsec};
      struct timespec times[2] = {when, when};
      require(chmod(e.name, e.mode) == 0 && utimensat(AT_FDCWD, e.name, times, 0) == 0, e.name);
      struct stat st;
      require(stat(e.name, &st) == 0 && (st.st_mode & 07777) == e.mode && st.st_uid == geteuid() &&
                  st.st_gid == getegid() && st.st_mtim.tv_sec == e.mtime_sec &&
                  st.st_mtim.tv_nsec == e.mtime_nsec,
              e.name);
    }
  require(fchdir(home_fd) == 0, "back from the fixture");
}

// libFuzzer reads its flags after LLVMFuzzerInitialize, which may change
// them: a relative artifact prefix (the default is none) would be taken from
// the fixture, where the crash happens, and go with it.
void pin_artifact_prefix(int *argc, char ***argv) {
  constexpr char flag[] = "-artifact_prefix=";
  for (int i = 1; i < *argc; ++i)
    if (strncmp((*argv)[i], flag, sizeof flag - 1) == 0)
      return;
  static std::string prefix;
  static std::vector<char *> args;
  char cwd[4096];
  require(getcwd(cwd, sizeof cwd) != nullptr, "getcwd");
  prefix = std::string(flag) + cwd + "/";
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  pin_artifact_prefix(argc, argv);
  // A fixed locale: quoting's printable test then does not depend on the
  // environment the fuzzer was started in.
  setenv("LC_ALL", "C", 1);
  diagnostic_program_name = "test";
  failure_exit_status = 2;
  end_process_hook = take_exit;
  captured_out = make_capture("test-stdout");
  captured_err = make_capture("test-stderr");
  make_fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string text;
  static std::vector<char *> argv;
  static char program_name[] = "test";
  text.assign(reinterpret_cast<const char *>(data), size);
  argv.assign(1, program_name);
  if (size != 0) {
    text.push_back('\0');
    for (size_t start = 0; start < text.size(); start = strlen(&text[start]) + start + 1)
      argv.push_back(&text[start]);
  }
  std::vector<std::string> words(argv.begin(), argv.end());
  int count = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  FILE *real_out = stdout, *real_err = stderr;
  stdout = captured_out.stream;
  stderr = captured_err.stream;
  check(fchdir(fixture_fd) == 0);
  if (setjmp(evaluation_end) == 0)
    ended_status = evaluate_words(count, argv.data());
  check(fchdir(home_fd) == 0);
  stdout = real_out;
  stderr = real_err;
  std::string out = take_contents(captured_out);
  std::string err = take_contents(captured_err);

  check(ended_status >= 0 && ended_status <= 2);
  check(out.empty());
  if (ended_status == 2)
    check(err.compare(0, 6, "test: ") == 0 && err.size() > 6);
  else
    check(err.empty());
  reference_outcome expected = test_reference(words);
  if (expected.status == 2 || ended_status == 2 || expected.exact) {
    check(ended_status == expected.status);
    check(err == expected.err);
  }
  return 0;
}
