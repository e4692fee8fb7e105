// Under wine a Windows program can start a program of the host, but gets
// no handle to wait on or end it. So the server runs under a shell script
// of the host that ends it when the file "running" in the server's folder
// goes, or after ten minutes whatever happens here, then writes "ended".
#include "web_server_process.h"

#include <string>
#include <windows.h>

#include "test_socket.h"
#include "whole_file.h"
#include "wide_text_win32.h"

namespace {

constexpr int stop_limit_ms = 10000;

// wine's own conversion of a Windows path to the host's, or null when this
// is not wine.
using unix_name_fn = char *(CDECL *)(const wchar_t *);
unix_name_fn unix_name() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<unix_name_fn>(
                      reinterpret_cast<void *>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                : nullptr;
}

// s as one word of the host's shell.
std::string sh_word(const std::string &s) {
  std::string w = "'";
  for (char c : s) {
    if (c == '\'')
      w += "'\\''";
    else
      w += c;
  }
  return w + "'";
}

bool exists(const std::string &path) {
  return GetFileAttributesW(kit_test::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool server_program_available(const char *name) {
  if (!unix_name())
    return false;
  for (const char *dir :
       {"Z:\\usr\\local\\bin\\", "Z:\\usr\\sbin\\", "Z:\\usr\\bin\\", "Z:\\sbin\\", "Z:\\bin\\"})
    if (exists(dir + std::string(name)))
      return true;
  return false;
}

std::string server_process_path(const std::string &path) {
  unix_name_fn convert = unix_name();
  char *name = convert ? convert(kit_test::widen(path).c_str()) : nullptr;
  if (!name)
    return path;
  std::string unix_path = name;
  HeapFree(GetProcessHeap(), 0, name);
  return unix_path;
}

std::string server_process_user_directive() {
  return ""; // the script gives nginx the directive when the host's user is root
}

bool server_process_start(web_server *server, const char *const *argv, const std::string &out) {
  if (!unix_name())
    return false;
  const std::string d = server_process_path(server->dir);
  std::string command;
  for (const char *const *a = argv; *a; ++a) {
    command += ' ';
    command += sh_word(*a);
  }
  std::string script =
      "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin; export PATH\n"
      "d=" +
      sh_word(d) + "\nset --" + command +
      "\n"
      "if [ \"$1\" = nginx ] && [ \"$(id -u)\" = 0 ]; then set -- \"$@\" -g \"user $(id -un);\"; "
      "fi\n"
      "timeout -k 5 600 \"$@\" </dev/null >" +
      (out.empty() ? std::string("/dev/null") : sh_word(server_process_path(out))) +
      " 2>>\"$d/stderr.log\" &\n"
      "p=$!\n"
      "while [ -e \"$d/running\" ] && kill -0 \"$p\" 2>/dev/null; do sleep 0.05; done\n"
      "kill \"$p\" 2>/dev/null\n"
      "wait \"$p\"\n"
      ": >\"$d/ended\"\n";
  DeleteFileW(kit_test::widen(server->dir + "\\ended").c_str());
  if (!kit_test::write_file(server->dir + "\\launch.sh", script) ||
      !kit_test::write_file(server->dir + "\\running", ""))
    return false;
  std::wstring line = L"/bin/sh \"" + kit_test::widen(d + "/launch.sh") + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  if (pi.hProcess)
    CloseHandle(pi.hProcess);
  if (pi.hThread)
    CloseHandle(pi.hThread);
  server->pid = 0;
  return true;
}

bool server_process_running(web_server *server) {
  if (server->pid == 0 && exists(server->dir + "\\ended"))
    server->pid = -1;
  return server->pid == 0;
}

void server_process_stop(web_server *server) {
  if (server->pid != 0)
    return;
  DeleteFileW(kit_test::widen(server->dir + "\\running").c_str());
  for (int waited = 0; waited < stop_limit_ms && server_process_running(server); waited += 20)
    tsock_sleep_ms(20);
  server->pid = -1;
}
