// run_program and the temporary folders on Windows: CreateProcessW, with a
// pipe for each standard stream. No emulator is put in front of anything:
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
#include <thread>
#include <windows.h>

#include "child_pipes_win32.h"
#include "wide_text_win32.h"

namespace kit_test {
namespace {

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
// pipe.
HANDLE output_for(stdout_mode mode, pipe_ends &pipe) {
  if (mode == stdout_mode::closed)
    return INVALID_HANDLE_VALUE;
  if (mode == stdout_mode::dev_full)
    close_handle(pipe.read); // nobody reads: every write fails
  return pipe.write;
}

// Whether path is a Windows program (an MZ header). wine would start a
// program of the build machine too, but without its streams or status.
bool windows_program(const std::string &path) {
  char magic[2] = {};
  FILE *f = _wfopen(widen(path).c_str(), L"rb");
  if (!f)
    return false;
  size_t n = fread(magic, 1, 2, f);
  fclose(f);
  return n == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// A run the child never got to: what the POSIX runner's child reports.
run_result not_started(const char *what) {
  run_result r;
  r.status = 127;
  r.err = std::string("run_program: ") + what + "\n";
  return r;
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

run_result run_program(const run_request &request) {
  if (request.in_child) {
    ADD_FAILURE() << "run_program: in_child has no meaning on Windows; the test must skip there";
    return {};
  }
  if (!windows_program(request.program)) {
    ADD_FAILURE() << "run_program: " << request.program << " is no Windows program; "
                  << no_host_programs;
    return {};
  }
  exec_line line = command_for(request.program, request.argv);
  std::wstring command;
  if (!append_program_name(command, widen(line.argv[0]))) {
    ADD_FAILURE() << "run_program: a Windows argv[0] cannot hold a quote: " << line.argv[0];
    return {};
  }
  for (size_t i = 1; i < line.argv.size(); ++i)
    append_argument(command, widen(line.argv[i]));
  std::wstring env = environment_block(request.env);

  pipe_ends in, out, err;
  if (!make_pipe(in, true) || !make_pipe(out, false) || !make_pipe(err, false))
    return not_started("CreatePipe");
  HANDLE child_in = in.read;
  if (request.stdin_path) {
    // Backup semantics let a folder be opened too, as open(2) would.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    child_in = CreateFileW(widen(*request.stdin_path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (child_in == INVALID_HANDLE_VALUE) {
      for (HANDLE *h : {&in.read, &in.write, &out.read, &out.write, &err.read, &err.write})
        close_handle(*h);
      return not_started("open stdin");
    }
  }
  HANDLE child_out = output_for(request.out, out);
  HANDLE child_err = output_for(request.err, err);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = child_in;
  si.hStdOutput = child_out;
  si.hStdError = child_err;
  PROCESS_INFORMATION pi{};
  std::wstring cwd = request.cwd ? widen(*request.cwd) : std::wstring();
  BOOL started = CreateProcessW(widen(request.program).c_str(), command.data(), nullptr, nullptr,
                                TRUE, CREATE_UNICODE_ENVIRONMENT, env.data(),
                                request.cwd ? cwd.c_str() : nullptr, &si, &pi);
  DWORD start_error = GetLastError();
  // The child holds its own copies now; the pipes end when it does.
  if (child_in != in.read)
    close_handle(child_in);
  close_handle(in.read);
  close_handle(out.write);
  close_handle(err.write);
  if (!started) {
    close_handle(in.write);
    close_handle(out.read);
    close_handle(err.read);
    char what[64];
    snprintf(what, sizeof what, "CreateProcess (error %lu)",
             static_cast<unsigned long>(start_error));
    return not_started(what);
  }
  CloseHandle(pi.hThread);

  run_result result;
  // Each stream has a thread of its own, so that a child that writes a lot
  // before it reads cannot stop the others.
  std::thread feeder([&] {
    if (!request.stdin_path) {
      size_t written = 0;
      while (written < request.input.size()) {
        DWORD chunk = DWORD(std::min<size_t>(request.input.size() - written, 1 << 20)), n = 0;
        if (!WriteFile(in.write, request.input.data() + written, chunk, &n, nullptr))
          break;
        written += n;
      }
    }
    close_handle(in.write);
  });
  std::thread err_reader([&] {
    if (err.read)
      drain(err.read, result.err);
  });
  if (out.read)
    drain(out.read, result.out);
  err_reader.join();
  feeder.join();
  close_handle(out.read);
  close_handle(err.read);

  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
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
