// Throughput and peak memory of srcsplit on a large real C corpus (the
// headers under /usr/include, concatenated to at least 64 MB), with and
// without the filter, against the floor of copying: reading the input and
// writing an output of the program's size, done the way cat does it. Then
// the growth of the time from 256 KiB to 1 MiB of inputs made of one
// opening repeated that nothing closes, and the cost of one token on
// inputs made to be predictable or not.
//
//   srcsplit_bench [--baseline program] [corpus-file]
//
// With --baseline, an earlier build of srcsplit is measured in the same run
// and its output compared with this one's. Files the benchmark makes live in
// a private folder under TMPDIR, removed at the end.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "repeated_text.h"
#include "whole_file.h"

namespace {

constexpr size_t corpus_floor = 64u << 20;
std::vector<std::string> headers;

// The private folder and the files made in it, removed at exit.
std::string work_dir;
std::vector<std::string> work_files;

void remove_work_dir() {
  for (auto &f : work_files)
    unlink(f.c_str());
  if (!work_dir.empty())
    rmdir(work_dir.c_str());
}

// A new file in the private folder, made from scratch (O_EXCL).
std::string write_work_file(const char *name, const std::string &data) {
  if (work_dir.empty()) {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/srcsplit-bench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      perror(pattern.c_str());
      exit(1);
    }
    work_dir = pattern;
    atexit(remove_work_dir);
  }
  std::string path = work_dir + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    perror(path.c_str());
    exit(1);
  }
  work_files.push_back(path);
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      perror(path.c_str());
      exit(1);
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    perror(path.c_str());
    exit(1);
  }
  return path;
}

int collect(const char *path, const struct stat *, int kind, struct FTW *) {
  size_t n = strlen(path);
  if (kind == FTW_F && n > 2 && strcmp(path + n - 2, ".h") == 0)
    headers.push_back(path);
  return 0;
}

std::string build_corpus() {
  nftw("/usr/include", collect, 32, FTW_PHYS);
  std::sort(headers.begin(), headers.end());
  std::string corpus;
  while (corpus.size() < corpus_floor && !headers.empty())
    for (auto &h : headers)
      kit_test::append_file(h, &corpus);
  std::string path = write_work_file("corpus.c", corpus);
  printf("corpus: %zu header files from /usr/include, %.1f MB in %s\n", headers.size(),
         corpus.size() / 1e6, path.c_str());
  return path;
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// In a forked child: becomes the program argv names, or ends with 127.
[[noreturn]] void exec_program(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  for (auto &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Peak resident memory of the program itself, read from /proc at its exit
// stop: the rusage of a forked child also counts the pages it shared with
// this benchmark before exec.
long traced_peak_kb(const std::vector<std::string> &argv, const std::string &corpus) {
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(corpus.c_str(), O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    exec_program(argv);
  }
  long peak = -1;
  int status;
  bool first = true;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = 0;
    if (first) {
      ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void *>(static_cast<long>(PTRACE_O_TRACEEXIT)));
      first = false;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      char path[64];
      snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
      if (FILE *f = fopen(path, "r")) {
        char line[256];
        while (fgets(line, sizeof line, f))
          if (strncmp(line, "VmHWM:", 6) == 0)
            peak = atol(line + 6);
        fclose(f);
      }
    } else {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(static_cast<long>(signal)));
  }
  return peak;
}

struct run_figures {
  double seconds;
  double cpu_seconds; // user and system time of the program
  long peak_kb;
  size_t out_bytes;  // only when counted
  size_t out_lines;  // only when counted
  uint64_t out_hash; // only when counted: FNV-1a of the output
  size_t reports;    // only when counted: unrecognised-byte reports
};

// What a floor does: reads of read_size bytes, an output of output bytes
// written in blocks of write_size, and reports two-byte writes to standard
// error spread over the reads.
struct floor_shape {
  size_t read_size;
  size_t write_size;
  size_t output;
  size_t reports;
};

// cat's block size both ways, no reports.
floor_shape copy_shape(size_t output) {
  return {128 * 1024, 128 * 1024, output, 0};
}

// srcsplit's own input and reporting: reads of 8 KiB, an output buffer of
// 64 KiB, one write per unrecognised byte.
floor_shape prescribed_shape(size_t output, size_t reports) {
  return {8192, 64 * 1024, output, reports};
}

void write_or_die(int fd, const char *data, size_t n) {
  if (write(fd, data, n) != static_cast<ssize_t>(n))
    _exit(1);
}

// Reads standard input to its end and writes what shape says; the output
// is the input's bytes, padded with zero bytes up to its size.
[[noreturn]] void copy_floor(const floor_shape &shape) {
  static char buf[128 * 1024];
  struct stat st;
  const size_t input_size = fstat(0, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  size_t read_total = 0, written = 0, reported = 0;
  ssize_t n;
  while ((n = read(0, buf, std::min(sizeof buf, shape.read_size))) > 0) {
    read_total += n;
    while (shape.reports && reported * input_size < shape.reports * read_total &&
           reported < shape.reports) {
      write_or_die(2, "*@", 2);
      ++reported;
    }
    size_t keep =
        written >= shape.output ? 0 : std::min(static_cast<size_t>(n), shape.output - written);
    for (size_t at = 0; at < keep; at += shape.write_size)
      write_or_die(1, buf + at, std::min(shape.write_size, keep - at));
    written += keep;
  }
  for (; reported < shape.reports; ++reported)
    write_or_die(2, "*@", 2);
  memset(buf, 0, sizeof buf);
  while (written < shape.output) {
    size_t k = std::min(shape.write_size, shape.output - written);
    write_or_die(1, buf, k);
    written += k;
  }
  _exit(0);
}

// argv empty: the floor of the given shape. With count_output, standard
// error goes to the file reports_path and its size is returned too.
run_figures run_once(const std::vector<std::string> &argv, const std::string &corpus,
                     bool count_output, const floor_shape &floor = copy_shape(0),
                     const std::string &reports_path = "") {
  int pipe_fd[2] = {-1, -1};
  if (count_output && pipe(pipe_fd) != 0)
    exit(1);
  double start = now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(corpus.c_str(), O_RDONLY);
    int out = count_output ? pipe_fd[1] : open("/dev/null", O_WRONLY);
    int err = reports_path.empty() ? open("/dev/null", O_WRONLY)
                                   : open(reports_path.c_str(), O_WRONLY | O_TRUNC);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (count_output) {
      close(pipe_fd[0]);
      close(pipe_fd[1]);
    }
    if (argv.empty())
      copy_floor(floor);
    exec_program(argv);
  }
  size_t counted = 0, lines = 0;
  uint64_t hash = 14695981039346656037u;
  if (count_output) {
    close(pipe_fd[1]);
    static unsigned char buf[1 << 16];
    ssize_t n;
    while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0) {
      counted += n;
      for (ssize_t i = 0; i < n; ++i) {
        hash = (hash ^ buf[i]) * 1099511628211u;
        lines += buf[i] == '\n';
      }
    }
    close(pipe_fd[0]);
  }
  int status;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  double seconds = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s failed\n", argv.empty() ? "floor" : argv[0].c_str());
    exit(1);
  }
  double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec / 1e6;
  size_t reports = 0;
  struct stat st;
  if (!reports_path.empty() && stat(reports_path.c_str(), &st) == 0)
    reports = static_cast<size_t>(st.st_size) / 2;
  return {seconds, cpu, usage.ru_maxrss, counted, lines, hash, reports};
}

run_figures best_of(int times, const std::vector<std::string> &argv, const std::string &corpus) {
  run_figures best = run_once(argv, corpus, false);
  for (int i = 1; i < times; ++i) {
    run_figures r = run_once(argv, corpus, false);
    best.seconds = std::min(best.seconds, r.seconds);
    best.cpu_seconds = std::min(best.cpu_seconds, r.cpu_seconds);
    best.peak_kb = std::max(best.peak_kb, r.peak_kb);
  }
  return best;
}

// One program (argv empty: the floor) timed in turn with the others.
struct subject {
  std::vector<std::string> argv;
  floor_shape floor;
  run_figures best;
};

// Runs every subject once per round, for the given number of rounds, and
// keeps the best times of each: a machine shared with other work slows all
// of them alike within a round.
void time_in_rounds(int rounds, std::vector<subject *> &subjects, const std::string &corpus) {
  for (int round = 0; round < rounds; ++round)
    for (subject *s : subjects) {
      run_figures r = run_once(s->argv, corpus, false, s->floor);
      if (round == 0) {
        s->best = r;
        continue;
      }
      s->best.seconds = std::min(s->best.seconds, r.seconds);
      s->best.cpu_seconds = std::min(s->best.cpu_seconds, r.cpu_seconds);
    }
}

// Inputs of one opening repeated that nothing closes: every opening's scan
// runs to the end of input (or to a splice) before it backs up.
struct shape {
  const char *name;
  const char *unit;
};
const shape shapes[] = {
    {"comment openings /*x", "/*x"},
    {"hashes, no newline", "#"},
    {"mix #/*x'", "#/*x'"},
    {"escaped quotes \\\"", "\\\""},
    {"escaped apostrophes \\'", "\\'"},
    {"comment, star runs /*/**", "/*/**"},
};

void shapes_growth(const std::string &program) {
  printf("\ngrowth from 256 KiB to 1 MiB (best of 3, output and reports to /dev/null):\n");
  printf("%-34s %10s %10s %8s\n", "input", "256 KiB s", "1 MiB s", "growth");
  int index = 0;
  for (const shape &sh : shapes) {
    char name[32];
    snprintf(name, sizeof name, "shape-%d-small", index);
    std::string small = write_work_file(name, repeated(sh.unit, 256u << 10));
    snprintf(name, sizeof name, "shape-%d-large", index++);
    std::string large = write_work_file(name, repeated(sh.unit, 1u << 20));
    double a = best_of(3, {program}, small).seconds;
    double b = best_of(3, {program}, large).seconds;
    printf("%-34s %10.4f %10.4f %8.1f\n", sh.name, a, b, b / a);
  }
  printf("goal: 1 MiB of each well under a second, growth at most about 5\n");
}

// What one token costs when nothing is left to guess and when nearly
// everything is: a token's end depends on the work done for it, so the
// first inputs show the serial cost of a token kind, and the random order
// adds the cost of the mispredicted dispatch. Each row is timed against
// srcsplit's own reads and writes of the same input and output.
struct token_input {
  const char *name;
  std::string text;
};

std::vector<token_input> token_inputs() {
  constexpr size_t size = 32u << 20;
  std::vector<token_input> inputs = {
      {"identifier, space, one pattern", repeated("abcdefg ", size)},
      {"single punctuators, one pattern", repeated("(;,)", size)},
      {"ten token kinds in random order", ""},
  };
  const char *const kinds[] = {"abcdefg", "x", "(", ")", ";", ",", "*", "\n", "foo_bar", "[0]"};
  std::string &text = inputs.back().text;
  uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    text += kinds[(state >> 16) % 10];
    if ((state >> 8) & 1)
      text += ' ';
  }
  return inputs;
}

void token_costs(const std::string &program) {
  printf("\ncost per token (best of 5 rounds, output and reports to /dev/null; \"own\" is\n"
         "srcsplit's own reads and writes of the same input and output):\n");
  printf("%-34s %8s %9s %9s %12s\n", "input", "tokens", "seconds", "own s", "ns/token");
  int index = 0;
  for (const token_input &in : token_inputs()) {
    char name[32];
    snprintf(name, sizeof name, "tokens-%d", index++);
    std::string path = write_work_file(name, in.text);
    run_figures counted = run_once({program}, path, true);
    subject s_own{{}, prescribed_shape(counted.out_bytes, 0), {}};
    subject s_program{{program}, copy_shape(0), {}};
    std::vector<subject *> subjects = {&s_own, &s_program};
    time_in_rounds(5, subjects, path);
    const double tokens = static_cast<double>(counted.out_lines);
    printf("%-34s %8.0f %9.3f %9.3f %12.2f\n", in.name, tokens, s_program.best.seconds,
           s_own.best.seconds, (s_program.best.seconds - s_own.best.seconds) * 1e9 / tokens);
    unlink(path.c_str());
  }
}

} // namespace

int main(int argc, char **argv) {
  const std::string program = SRCSPLIT_PROGRAM;
  std::string baseline;
  int arg = 1;
  if (arg + 1 < argc && strcmp(argv[arg], "--baseline") == 0) {
    baseline = argv[arg + 1];
    arg += 2;
  }
  std::string corpus = arg < argc ? argv[arg] : build_corpus();
  struct stat st;
  if (stat(corpus.c_str(), &st) != 0) {
    perror(corpus.c_str());
    return 1;
  }
  const double in_mb = st.st_size / 1e6;
  constexpr int times = 11;

  const std::string reports_path = write_work_file("reports", "");
  run_figures counted_plain = run_once({program}, corpus, true, copy_shape(0), reports_path);
  run_figures counted_filtered =
      run_once({program, "--filter-snarfage"}, corpus, true, copy_shape(0), reports_path);
  size_t out_plain = counted_plain.out_bytes;
  size_t out_filtered = counted_filtered.out_bytes;
  bool same_output = true;
  if (!baseline.empty()) {
    run_figures b_plain = run_once({baseline}, corpus, true);
    run_figures b_filtered = run_once({baseline, "--filter-snarfage"}, corpus, true);
    same_output = b_plain.out_bytes == out_plain && b_plain.out_hash == counted_plain.out_hash &&
                  b_filtered.out_bytes == out_filtered &&
                  b_filtered.out_hash == counted_filtered.out_hash;
  }

  const size_t reports = counted_plain.reports;
  subject s_floor_read{{}, copy_shape(0), {}}, s_floor_copy{{}, copy_shape(out_plain), {}};
  subject s_floor_own{{}, prescribed_shape(out_plain, reports), {}};
  subject s_floor_own_filtered{{}, prescribed_shape(out_filtered, reports), {}};
  subject s_cat{{"/bin/cat"}, copy_shape(0), {}};
  subject s_plain{{program}, copy_shape(0), {}};
  subject s_filtered{{program, "--filter-snarfage"}, copy_shape(0), {}};
  subject s_b_plain{{baseline}, copy_shape(0), {}};
  subject s_b_filtered{{baseline, "--filter-snarfage"}, copy_shape(0), {}};
  std::vector<subject *> subjects = {
      &s_floor_read, &s_floor_copy, &s_floor_own, &s_floor_own_filtered,
      &s_cat,        &s_plain,      &s_filtered};
  if (!baseline.empty()) {
    subjects.push_back(&s_b_plain);
    subjects.push_back(&s_b_filtered);
  }
  time_in_rounds(times, subjects, corpus);
  run_figures floor_read = s_floor_read.best, floor_copy = s_floor_copy.best, cat = s_cat.best;
  run_figures floor_own = s_floor_own.best, floor_own_filtered = s_floor_own_filtered.best;
  run_figures plain = s_plain.best, filtered = s_filtered.best;
  run_figures b_plain = s_b_plain.best, b_filtered = s_b_filtered.best;
  plain.peak_kb = traced_peak_kb({program}, corpus);
  filtered.peak_kb = traced_peak_kb({program, "--filter-snarfage"}, corpus);
  cat.peak_kb = traced_peak_kb({"/bin/cat"}, corpus);
  if (!baseline.empty()) {
    b_plain.peak_kb = traced_peak_kb({baseline}, corpus);
    b_filtered.peak_kb = traced_peak_kb({baseline, "--filter-snarfage"}, corpus);
  }

  printf("input %.1f MB; output %.1f MB plain, %.1f MB filtered (best of %d rounds, each\n"
         "running every row once, to /dev/null; cpu is user and system time)\n",
         in_mb, out_plain / 1e6, out_filtered / 1e6, times);
  printf("%-34s %8s %8s %9s %8s %8s %9s %9s\n", "run", "seconds", "cpu s", "MB/s in", "x floor",
         "x own", "peak RSS", "ns/line");
  const double lines = static_cast<double>(counted_plain.out_lines);
  // "x own" is the ratio to srcsplit's own reads and reports, which no
  // faster scanning can go below.
  auto row = [&](const char *name, const run_figures &r, const run_figures *floor,
                 const run_figures *own = nullptr) {
    char ratio[32] = "", own_ratio[32] = "";
    if (floor)
      snprintf(ratio, sizeof ratio, "%.1f", r.seconds / floor->seconds);
    if (own)
      snprintf(own_ratio, sizeof own_ratio, "%.1f", r.seconds / own->seconds);
    char peak[32] = "-";
    if (r.peak_kb > 0)
      snprintf(peak, sizeof peak, "%ld kB", r.peak_kb);
    printf("%-34s %8.3f %8.3f %9.0f %8s %8s %10s %8.2f\n", name, r.seconds, r.cpu_seconds,
           in_mb / r.seconds, ratio, own_ratio, peak, r.seconds * 1e9 / lines);
  };
  // Not measured for the floors: they are forks of this benchmark.
  floor_read.peak_kb = floor_copy.peak_kb = floor_own.peak_kb = floor_own_filtered.peak_kb = 0;
  row("floor: read input", floor_read, nullptr);
  row("floor: read input, write output", floor_copy, nullptr);
  row("floor: srcsplit's reads, reports", floor_own, nullptr);
  row("the same, filtered output", floor_own_filtered, nullptr);
  row("cat (input to output)", cat, nullptr);
  row("srcsplit", plain, &floor_copy, &floor_own);
  row("srcsplit --filter-snarfage", filtered, &floor_read, &floor_own_filtered);
  if (!baseline.empty()) {
    row("baseline", b_plain, &floor_copy, &floor_own);
    row("baseline --filter-snarfage", b_filtered, &floor_read, &floor_own_filtered);
    printf("speed-up over the baseline: %.2f plain, %.2f filtered (cpu: %.2f, %.2f); output %s\n",
           b_plain.seconds / plain.seconds, b_filtered.seconds / filtered.seconds,
           b_plain.cpu_seconds / plain.cpu_seconds, b_filtered.cpu_seconds / filtered.cpu_seconds,
           same_output ? "identical" : "DIFFERS");
  }
  printf("%.0f output lines (tokens written) in the plain run; ns/line is per such line\n", lines);
  printf("srcsplit's own reads and reports: reads of 8 KiB, writes of 64 KiB, %zu reports of\n"
         "one write each, as its input and report rules ask\n",
         reports);
  printf("goals: srcsplit within 4x of the read-and-write floor, the filtered run within 4x of\n"
         "the read floor, peak RSS at most 1024 kB\n");

  shapes_growth(program);
  token_costs(program);
  return same_output ? 0 : 1;
}
