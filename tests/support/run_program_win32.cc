// run_program and the temporary folders on Windows: CreateProcessW, with a
// pipe for each standard stream, in a job object that ends it and all it
// started at the deadline. No emulator is put in front of anything:
// under wine the test binary runs in wine itself, and so does every program
// it starts.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "run_reports.h"
#include "wide_text_win32.h"

namespace kit_test {
namespace {

// The ends of a pipe the runner makes for a child's standard stream.
struct pipe_ends {
  HANDLE read = nullptr, write = nullptr;
};

// A pipe whose end for the child (child_reads: the read end) is inherited;
// false, with whatever was made left in p, when the system refuses.
bool make_pipe(pipe_ends &p, bool child_reads) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&p.read, &p.write, &sa, 0))
    return false;
  return SetHandleInformation(child_reads ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
}

// Closes h if it is open and leaves it null, so a second call does nothing.
void close_handle(HANDLE &h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE)
    CloseHandle(h);
  h = nullptr;
}

// Appends to sink all that h gives until its writers are gone.
void drain(HANDLE h, std::string &sink) {
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
    sink.append(buf, n);
}

// An environment block for CreateProcessW: each "NAME=value" ended by a
// NUL, then one more.
std::wstring environment_block(const std::vector<std::string> &env) {
  std::wstring block;
  for (const std::string &e : env) {
    block += widen(e);
    block += L'\0';
  }
  block += L'\0';
  if (env.empty())
    block += L'\0';
  return block;
}

// argv[0] as the C runtime reads it back: up to the first white space, or
// between quotes, with no escapes at all. It cannot hold a quote.
bool append_program_name(std::wstring &line, const std::wstring &name) {
  if (name.find(L'"') != std::wstring::npos)
    return false;
  if (!name.empty() && name.find_first_of(L" \t") == std::wstring::npos)
    line += name;
  else
    line += L'"' + name + L'"';
  return true;
}

// Any other argument as the C runtime reads it back: quoted when it is
// empty or holds white space or a quote. Inside the quotes a quote is
// escaped with a backslash, and so is each backslash that comes just before
// a quote or before the closing one; other backslashes stand for themselves.
void append_argument(std::wstring &line, const std::wstring &arg) {
  line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The handle a child's output stream gets for mode, from its capturing
// pipe; err_handle is what standard error got. Null when mode needs a
// handle the system refused.
HANDLE output_for(stream_mode mode, pipe_ends &pipe, HANDLE err_handle) {
  switch (mode) {
  case stream_mode::pipe:
    return pipe.write;
  case stream_mode::closed:
    return INVALID_HANDLE_VALUE;
  case stream_mode::dev_full:
  case stream_mode::reader_gone:
    close_handle(pipe.read); // nobody reads: every write fails
    return pipe.write;
  case stream_mode::read_only: {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                           OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
  }
  case stream_mode::to_stderr:
    return err_handle;
  }
  return nullptr;
}

// The system's text for error, without its line end.
std::string system_text(DWORD error) {
  wchar_t *text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::string s = n ? narrow(text, n) : std::string();
  if (text)
    LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
    s.pop_back();
  char code[32];
  snprintf(code, sizeof code, "error %lu", static_cast<unsigned long>(error));
  return s.empty() ? std::string(code) : s + " (" + code + ")";
}

HANDLE as_handle(long long h) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h));
}

long long as_number(HANDLE h) {
  return h ? static_cast<long long>(reinterpret_cast<intptr_t>(h)) : -1;
}

// One stream's work in a thread of its own, so that a child that writes a
// lot before it reads cannot stop the others.
struct stream_work {
  HANDLE pipe;
  std::string *text; // what to write, or where what is read goes
  bool feeds;
};

DWORD WINAPI do_stream_work(void *arg) {
  stream_work *w = static_cast<stream_work *>(arg);
  if (w->feeds) {
    size_t written = 0;
    while (written < w->text->size()) {
      DWORD chunk = DWORD(std::min<size_t>(w->text->size() - written, 1 << 20)), n = 0;
      if (!WriteFile(w->pipe, w->text->data() + written, chunk, &n, nullptr))
        break;
      written += n;
    }
    CloseHandle(w->pipe); // the end of the input
  } else {
    drain(w->pipe, *w->text);
  }
  return 0;
}

// Whether path is a file that is no Windows program (no MZ header). wine
// would start a program of the build machine too, but without its streams
// or status. A file that cannot be read is left to CreateProcess to refuse.
bool other_program(const std::string &path) {
  char magic[2] = {};
  FILE *f = _wfopen(widen(path).c_str(), L"rb");
  if (!f)
    return false;
  size_t n = fread(magic, 1, 2, f);
  fclose(f);
  return n != 2 || magic[0] != 'M' || magic[1] != 'Z';
}

} // namespace

bool host_programs_supported() {
  return false;
}

bool in_child_supported() {
  return false;
}

void limit_address_space(unsigned long) {}

const char *full_output_error() {
  // The C runtime has no number of its own for a pipe without a reader
  // (ERROR_NO_DATA) and reports EINVAL.
  return strerror(EINVAL);
}

int scratch_file() {
  wchar_t dir[MAX_PATH + 1], path[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(dir, L"kit", 0, path))
    return -1;
  // Removed by the C runtime when the descriptor is closed.
  return _wopen(path, _O_RDWR | _O_BINARY | _O_TRUNC | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
}

bool emulated() {
  return false;
}

std::string own_path() {
  wchar_t path[32768];
  DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  return narrow(path, n);
}

std::vector<std::string> own_environment() {
  std::vector<std::string> env;
  wchar_t *block = GetEnvironmentStringsW();
  for (const wchar_t *e = block; e && *e; e += wcslen(e) + 1)
    env.push_back(narrow(e, wcslen(e)));
  if (block)
    FreeEnvironmentStringsW(block);
  return env;
}

exec_line command_for(const std::string &program, const std::vector<std::string> &argv) {
  exec_line line{program, argv};
  if (line.argv.empty())
    line.argv.push_back(program);
  return line;
}

started_program start_program(const run_request &request) {
  started_program started;
  started.program = request.program;
  started.deadline_ms = request.deadline_ms;
  started.deadline = now_ms() + request.deadline_ms;
  if (request.in_child) {
    ADD_FAILURE() << "run_program: in_child has no meaning on Windows; the test must skip there";
    fail_start(started, "in_child", "no fork on Windows");
    return started;
  }
  if (other_program(request.program)) {
    ADD_FAILURE() << "run_program: " << request.program << " is no Windows program; "
                  << no_host_programs;
    fail_start(started, "CreateProcess", "no Windows program");
    return started;
  }
  exec_line line = command_for(request.program, request.argv);
  std::wstring command;
  if (!append_program_name(command, widen(line.argv[0]))) {
    ADD_FAILURE() << "run_program: a Windows argv[0] cannot hold a quote: " << line.argv[0];
    fail_start(started, "argv[0]", "holds a quote");
    return started;
  }
  for (size_t i = 1; i < line.argv.size(); ++i)
    append_argument(command, widen(line.argv[i]));
  std::wstring env = environment_block(request.env);

  pipe_ends in, out, err;
  HANDLE child_in = nullptr, child_out = nullptr, child_err = nullptr;
  auto close_all = [&] {
    if (child_in != in.read)
      close_handle(child_in);
    if (child_out != out.write && child_out != child_err)
      close_handle(child_out);
    if (child_err != err.write)
      close_handle(child_err);
    for (HANDLE *h : {&in.read, &in.write, &out.read, &out.write, &err.read, &err.write})
      close_handle(*h);
  };
  if (!make_pipe(in, true) || !make_pipe(out, false) || !make_pipe(err, false)) {
    DWORD e = GetLastError();
    close_all();
    fail_start(started, "CreatePipe", system_text(e));
    return started;
  }
  child_in = in.read;
  if (request.stdin_path) {
    // Backup semantics let a folder be opened too, as open(2) would.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    child_in = CreateFileW(widen(*request.stdin_path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (child_in == INVALID_HANDLE_VALUE) {
      DWORD e = GetLastError();
      child_in = nullptr;
      close_all();
      fail_start(started, "open standard input", system_text(e));
      return started;
    }
  }
  child_err = output_for(request.err, err, nullptr);
  child_out = output_for(request.out, out, child_err);
  if (!child_err || !child_out) {
    DWORD e = GetLastError();
    close_all();
    fail_start(started, "open NUL", system_text(e));
    return started;
  }

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = child_in;
  si.hStdOutput = child_out;
  si.hStdError = child_err;
  PROCESS_INFORMATION pi{};
  std::wstring cwd = request.cwd ? widen(*request.cwd) : std::wstring();
  // Started suspended, to be in its job before it can start anything.
  BOOL created = CreateProcessW(widen(request.program).c_str(), command.data(), nullptr, nullptr,
                                TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(),
                                request.cwd ? cwd.c_str() : nullptr, &si, &pi);
  DWORD start_error = GetLastError();
  // The child holds its own copies now; the pipes end when it does.
  HANDLE keep_in = in.write, keep_out = out.read, keep_err = err.read;
  in.write = out.read = err.read = nullptr;
  close_all();
  if (!created) {
    CloseHandle(keep_in);
    close_handle(keep_out);
    close_handle(keep_err);
    fail_start(started, "CreateProcess", system_text(start_error));
    return started;
  }
  // The job ends the program and all it started together, at a deadline or
  // when the runner lets go of it.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job, pi.hProcess)) {
      CloseHandle(job);
      job = nullptr;
    }
  }
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);

  started.process = as_number(pi.hProcess);
  started.job = job ? as_number(job) : 0;
  started.in = as_number(keep_in);
  started.out = as_number(keep_out);
  started.err = as_number(keep_err);
  if (!request.stdin_path)
    started.input = request.input;
  return started;
}

run_result collect_program(started_program &started) {
  if (started.process < 0)
    return started.failure;
  HANDLE process = as_handle(started.process);
  run_result result;
  stream_work work[3] = {{started.in >= 0 ? as_handle(started.in) : nullptr, &started.input, true},
                         {started.out >= 0 ? as_handle(started.out) : nullptr, &result.out, false},
                         {started.err >= 0 ? as_handle(started.err) : nullptr, &result.err, false}};
  HANDLE waits[4] = {process};
  DWORD count = 1;
  for (stream_work &w : work) {
    if (!w.pipe)
      continue;
    HANDLE t = CreateThread(nullptr, 0, do_stream_work, &w, 0, nullptr);
    if (t)
      waits[count++] = t;
    else if (w.feeds)
      CloseHandle(w.pipe); // nothing to feed: the input ends at once
    else
      drain(w.pipe, *w.text); // no thread to spare: read it here
  }
  if (WaitForMultipleObjects(count, waits, TRUE, DWORD(ms_left(started))) == WAIT_TIMEOUT) {
    result.timed_out = true;
    if (!started.job || !TerminateJobObject(as_handle(started.job), 1))
      TerminateProcess(process, 1);
    // Ended, its pipes lose their last writer and reader: the threads end.
    WaitForMultipleObjects(count, waits, TRUE, INFINITE);
    report_deadline(started);
  }
  for (DWORD i = 1; i < count; ++i)
    CloseHandle(waits[i]);
  for (long long *h : {&started.out, &started.err}) {
    if (*h >= 0)
      CloseHandle(as_handle(*h));
    *h = -1;
  }
  started.in = -1;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  started.process = -1;
  if (started.job)
    CloseHandle(as_handle(started.job)); // and with it whatever the program left running
  started.job = 0;
  result.status = int(code);
  return result;
}

std::string make_temp_dir() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH)
    return {};
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^ GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[64];
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    swprintf(name, 64, L"kit-test-%08llx", seed >> 32);
    std::wstring path = std::wstring(base) + name;
    if (CreateDirectoryW(path.c_str(), nullptr))
      return narrow(path.data(), path.size());
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      return {};
  }
  return {};
}

void remove_tree(const std::string &path) {
  if (path.empty())
    return;
  std::filesystem::path p(widen(path));
  std::error_code ec;
  // remove_all takes a missing folder for an empty one; the caller made it.
  if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) {
    ADD_FAILURE() << "cannot remove " << path << ": no such file or folder";
    return;
  }
  std::filesystem::remove_all(p, ec);
  if (ec)
    ADD_FAILURE() << "cannot remove " << path << ": " << ec.message();
}

} // namespace kit_test
