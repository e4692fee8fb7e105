// The fixture's files on Windows. Names are UTF-8 and reach the system as
// UTF-16.
#include <winsock2.h>

#include <afunix.h>
#include <cstring>
#include <filesystem>
#include <windows.h>

#include "file_fixture.h"
#include "wide_text_win32.h"

using kit_test::widen;

// Nanoseconds in one FILETIME tick; set_mtime drops anything finer, so 250 ns is stored as 200.
const long file_time_step = 100;
const char *const symlink_refusal =
    "this system makes no symbolic links (wine's CreateSymbolicLinkW reports success and makes "
    "none; Windows wants the privilege or developer mode)";
const char *const null_device = "NUL";
const char *const fifo_refusal =
    "Windows has no FIFO in its folders (a named pipe lives in a namespace of its own)";
const char *const mode_bits_refusal = "Windows keeps no set-user-id, set-group-id or sticky bit";
const char *const socket_refusal =
    "this system makes no AF_UNIX socket files (wine has no such address family)";
const char *const pseudo_terminal_refusal =
    "Windows has no pseudo-terminal that a standard stream can be opened on by name; only a "
    "console is a terminal";

const bool words_are_utf8 = true;
// CreateProcess takes 32,767 characters, the program's path included.
const size_t longest_command_line = 32767;
// This is 15,871 characters. Two such words take 31,742 and leave 1,025 of the command line for
// the program's path and the short words.
const size_t longest_word = (32767 - 1024) / 2;
const char *const short_command_line = "a Windows command line holds at most 32,767 characters";

// A read-only file cannot be removed; the attribute goes first.
void release_fixture(const std::string &dir, const std::vector<intptr_t> &kept_open) {
  // Sockets are closed before WSACleanup, which ends the use of Winsock that they depend on.
  for (intptr_t s : kept_open)
    closesocket(static_cast<SOCKET>(s));
  if (!kept_open.empty())
    WSACleanup();
  std::error_code ec;
  // Passing ec makes a folder that cannot be opened an empty iteration instead of an exception.
  for (const auto &entry : std::filesystem::recursive_directory_iterator(widen(dir), ec)) {
    DWORD attributes = GetFileAttributesW(entry.path().c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a failed query would
    // pass for a read-only file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(entry.path().c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

// Of the mode only the owner's write bit, 0200, has an effect: 0755 leaves the file writable, 0040
// makes it read-only. An existing file's content is replaced.
void FileFixture::make_file(const std::string &name, const std::string &content, int mode) {
  std::wstring file = widen(path(name));
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
  DWORD written = 0;
  // Empty content skips the write and leaves written at 0, which still equals the size checked
  // below.
  BOOL ok =
      content.empty() || WriteFile(h, content.data(), DWORD(content.size()), &written, nullptr);
  // Closing before the assertion keeps a failed write from leaking the handle, as ASSERT_TRUE
  // returns at once.
  CloseHandle(h);
  ASSERT_TRUE(ok && written == content.size()) << name;
  if (!(mode & 0200)) {
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) << name;
  }
}

void FileFixture::make_dir(const std::string &name) {
  ASSERT_TRUE(CreateDirectoryW(widen(path(name)).c_str(), nullptr)) << name;
}

// Second 1 with 250 ns gives 116444736010000002 ticks. A time before 1970 works too: -1 wraps as
// unsigned, and adding the offset brings it back to 11,644,473,599.
void FileFixture::set_mtime(const std::string &name, long long seconds, long nanoseconds) {
  // 100 ns steps from 1601, which is 11,644,473,600 seconds before 1970.
  unsigned long long ticks =
      (static_cast<unsigned long long>(seconds) + 11644473600ull) * 10000000ull +
      static_cast<unsigned long long>(nanoseconds / 100);
  FILETIME t = {DWORD(ticks), DWORD(ticks >> 32)};
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders can be dated as
  // well. Asking only for FILE_WRITE_ATTRIBUTES also works on a read-only file.
  HANDLE h = CreateFileW(widen(path(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
  // The null leaves the creation time alone; last access and last write both get t.
  BOOL ok = SetFileTime(h, nullptr, &t, &t);
  CloseHandle(h);
  ASSERT_TRUE(ok) << name;
}

void FileFixture::make_hard_link(const std::string &existing, const std::string &name) {
  // CreateHardLinkW takes the new name first, the reverse of this method's parameters.
  ASSERT_TRUE(CreateHardLinkW(widen(path(name)).c_str(), widen(path(existing)).c_str(), nullptr))
      << name;
}

bool FileFixture::make_symlink(const std::string &target, const std::string &name) {
  std::wstring link = widen(path(name));
  // Windows fixes at creation whether a link is to a folder, so the target is looked up first. A
  // missing target gives a file link. The lookup goes through path(), but the link stores the
  // target as given.
  DWORD attributes = GetFileAttributesW(widen(path(target)).c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (!CreateSymbolicLinkW(link.c_str(), widen(target).c_str(), flags))
    return false;
  // Only a link the system can show as one counts.
  DWORD made = GetFileAttributesW(link.c_str());
  return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT);
}

void FileFixture::make_sized_file(const std::string &name, long long size) {
  HANDLE h = CreateFileW(widen(path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
  LARGE_INTEGER end;
  end.QuadPart = size;
  // Moving the pointer past the end does not change the size; SetEndOfFile does, without content
  // being written.
  BOOL ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  ASSERT_TRUE(ok) << name;
}

bool FileFixture::make_fifo(const std::string &) {
  return false;
}

bool FileFixture::set_mode_bits(const std::string &, int) {
  return false;
}

bool FileFixture::bind_socket(const std::string &name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string file = path(name);
  WSADATA data;
  // The length test comes first, so a path that is too long returns before Winsock is started and
  // needs no cleanup. An equal length is refused too, because the terminating NUL must fit.
  if (file.size() >= sizeof address.sun_path || WSAStartup(MAKEWORD(2, 2), &data) != 0)
    return false;
  memcpy(address.sun_path, file.c_str(), file.size() + 1);
  SOCKET s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return false;
  }
  // Recorded before bind, so that release_fixture closes the socket even when bind fails.
  kept_open.push_back(static_cast<intptr_t>(s));
  return bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

std::string FileFixture::open_pseudo_terminal() {
  return "";
}
