// The file questions of `test` answered as Windows answers them. A name is
// opened without reading or changing the file, and the handle says the
// rest: its file type (disk, character device, pipe), the attributes and
// reparse tag (directories, symbolic links, socket files), the volume
// serial number and file index (identity), the last write time in 100 ns
// steps, the owner and group of the security descriptor. Windows keeps no
// set-user-id, set-group-id or sticky bit, so those tests are false, and
// no block device has a file name. The words are the wide command line in
// UTF-8 (unpaired surrogates kept, as the generalized form writes them),
// and every file name goes back to UTF-16 unchanged.
#include "command_words.h"
#include "file_system.h"

#include <windows.h>

#include <aclapi.h>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "alloc.h"

// The C runtime's own reading of the wide command line, as it reads the
// narrow one for main (in msvcrt.dll, which every program here imports).
struct wide_start_info {
  int new_mode;
};
extern "C" int __wgetmainargs(int *count, wchar_t ***vector, wchar_t ***environment,
                              int expand_wildcards, wide_start_info *start_info);

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// path as UTF-16, or nullptr when its bytes are no UTF-8 (then no file has
// that name). Free the result with free().
wchar_t *wide_path(const char *path) {
  size_t bytes = strlen(path);
  // Never more units than bytes, plus the terminator.
  auto *wide = static_cast<wchar_t *>(malloc_or_die((bytes + 1) * sizeof(wchar_t)));
  size_t n = 0;
  const auto *p = reinterpret_cast<const unsigned char *>(path);
  while (*p) {
    uint32_t c = *p;
    int extra = 0;
    uint32_t least = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, least = 0x10000;
    } else {
      free(wide);
      return nullptr;
    }
    for (int i = 1; i <= extra; ++i) {
      if (!is_continuation(p[i])) {
        free(wide);
        return nullptr;
      }
      c = c << 6 | (p[i] & 0x3F);
    }
    if (c < least || c > 0x10FFFF) {
      free(wide);
      return nullptr;
    }
    p += 1 + extra;
    if (c >= 0x10000) {
      c -= 0x10000;
      wide[n++] = static_cast<wchar_t>(0xD800 | c >> 10);
      wide[n++] = static_cast<wchar_t>(0xDC00 | (c & 0x3FF));
    } else {
      wide[n++] = static_cast<wchar_t>(c);
    }
  }
  wide[n] = 0;
  return wide;
}

// text in UTF-8; an unpaired surrogate takes the three bytes of its value.
char *utf8_text(const wchar_t *text) {
  size_t units = wcslen(text);
  auto *out = static_cast<char *>(malloc_or_die(3 * units + 1));
  size_t n = 0;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = static_cast<uint16_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(text[++i]) - 0xDC00);
    if (c < 0x80) {
      out[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[n++] = static_cast<char>(0xC0 | c >> 6);
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out[n++] = static_cast<char>(0xE0 | c >> 12);
      out[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[n++] = static_cast<char>(0xF0 | c >> 18);
      out[n++] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out[n] = '\0';
  return out;
}

bool starts_with_ignoring_case(const wchar_t *text, const wchar_t *head) {
  for (; *head; ++text, ++head)
    if (towlower(*text) != *head)
      return false;
  return true;
}

// The name path stands for as the system opens it, in UTF-16, to free(). A
// name in the \\?\ form is taken as given, as the system takes it. Any
// other becomes the full path that every open makes of it: relative parts
// resolved, "/" read as a backslash, the trailing dots and spaces of the
// last part dropped. One too long for a plain name gets the \\?\ form (\\?\UNC for
// a share), so that it opens also where the system's long-path setting is
// off. nullptr when path is no UTF-8.
wchar_t *system_name(const char *path) {
  wchar_t *wide = wide_path(path);
  if (wide == nullptr || starts_with_ignoring_case(wide, L"\\\\?\\"))
    return wide;
  DWORD room = GetFullPathNameW(wide, 0, nullptr, nullptr);
  if (room == 0)
    return wide; // the open refuses it as well
  // Room for the longest head, "\\?\UNC", before the full path.
  constexpr size_t head_room = 7;
  auto *name = static_cast<wchar_t *>(malloc_or_die((head_room + room) * sizeof(wchar_t)));
  wchar_t *full = name + head_room;
  DWORD length = GetFullPathNameW(wide, room, full, nullptr);
  if (length == 0 || length >= room) {
    free(name);
    return wide;
  }
  free(wide);
  const wchar_t *head = L"";
  bool drive = full[0] && full[1] == L':' && full[2] == L'\\';
  bool share = full[0] == L'\\' && full[1] == L'\\' && full[2] != L'.' && full[2] != L'?';
  if (length >= MAX_PATH && drive) {
    head = L"\\\\?\\";
  } else if (length >= MAX_PATH && share) {
    head = L"\\\\?\\UNC";
    full += 1; // its second backslash follows the head
  }
  size_t head_length = wcslen(head);
  wchar_t *start = full - head_length;
  wmemcpy(start, head, head_length);
  memmove(name, start, (wcslen(start) + 1) * sizeof(wchar_t));
  return name;
}

// Whether name is one of the pipe file system's: an open of it would
// connect to the pipe as its client, so no question about it may open it.
bool is_pipe_name(const wchar_t *name) {
  return (starts_with_ignoring_case(name, L"\\\\.\\pipe\\") ||
          starts_with_ignoring_case(name, L"\\\\?\\pipe\\")) &&
         name[9] != 0;
}

// Whether a pipe of that name has an instance, free or busy, asked of the
// pipe file system: waiting for an instance connects to none, and a name
// with no instance fails at once. The wait takes only the \\.\pipe\ form.
bool pipe_exists(wchar_t *name) {
  name[2] = L'.';
  return WaitNamedPipeW(name, 1) || GetLastError() == ERROR_SEM_TIMEOUT;
}

// A handle on the file name names with the rights asked for, symbolic
// links followed or not; directories open too. INVALID_HANDLE_VALUE when
// the system refuses.
HANDLE open_name(const wchar_t *name, DWORD rights, bool follow) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(name, rights, share_all, nullptr, OPEN_EXISTING, flags, nullptr);
}

DWORD reparse_tag(HANDLE h, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return 0;
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag))
    return 0;
  return tag.ReparseTag;
}

// 100 ns steps since 1601 as seconds and nanoseconds.
file_time time_of(FILETIME t) {
  int64_t ticks =
      static_cast<int64_t>(static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime);
  return {ticks / 10000000, static_cast<int32_t>(ticks % 10000000 * 100)};
}

void fill_status(HANDLE h, file_status *status) {
  *status = file_status{};
  switch (GetFileType(h)) {
  case FILE_TYPE_CHAR:
    status->kind = KIND_CHARACTER_DEVICE;
    return;
  case FILE_TYPE_PIPE:
    status->kind = KIND_FIFO;
    return;
  case FILE_TYPE_DISK:
    break;
  default:
    status->kind = KIND_OTHER;
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    // A disk or volume opened as a device, not a file on it.
    status->kind = KIND_OTHER;
    return;
  }
  DWORD tag = reparse_tag(h, info.dwFileAttributes);
  if (tag == static_cast<DWORD>(IO_REPARSE_TAG_SYMLINK))
    status->kind = KIND_SYMBOLIC_LINK;
  else if (tag == static_cast<DWORD>(IO_REPARSE_TAG_AF_UNIX))
    status->kind = KIND_SOCKET;
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    status->kind = KIND_DIRECTORY;
  else
    status->kind = KIND_REGULAR;
  status->size =
      static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  status->modified = time_of(info.ftLastWriteTime);
  status->identity = {true, info.dwVolumeSerialNumber,
                      static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

// One kind of information of the process's token, in a block to free().
void *token_information(TOKEN_INFORMATION_CLASS kind) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return nullptr;
  DWORD size = 0;
  GetTokenInformation(token, kind, nullptr, 0, &size);
  void *block = nullptr;
  if (size != 0) {
    block = malloc_or_die(size);
    if (!GetTokenInformation(token, kind, block, size, &size)) {
      free(block);
      block = nullptr;
    }
  }
  CloseHandle(token);
  return block;
}

// Whether the file's owner (or, with group, its group) is one of the
// process token's: the user or the default owner of what it creates (the
// administrators' group for an elevated administrator), or the primary
// group.
bool security_matches(const char *path, bool group) {
  wchar_t *name = system_name(path);
  // A pipe's owner is not known without connecting to it.
  HANDLE h =
      name && !is_pipe_name(name) ? open_name(name, READ_CONTROL, true) : INVALID_HANDLE_VALUE;
  free(name);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  PSID owner = nullptr, primary = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_INFORMATION which = group ? GROUP_SECURITY_INFORMATION : OWNER_SECURITY_INFORMATION;
  DWORD error =
      GetSecurityInfo(h, SE_FILE_OBJECT, which, &owner, &primary, nullptr, nullptr, &descriptor);
  CloseHandle(h);
  if (error != ERROR_SUCCESS)
    return false;
  bool matches = false;
  if (group) {
    auto *token_group = static_cast<TOKEN_PRIMARY_GROUP *>(token_information(TokenPrimaryGroup));
    matches = token_group && primary && EqualSid(primary, token_group->PrimaryGroup);
    free(token_group);
  } else {
    auto *user = static_cast<TOKEN_USER *>(token_information(TokenUser));
    auto *default_owner = static_cast<TOKEN_OWNER *>(token_information(TokenOwner));
    matches = owner && ((user && EqualSid(owner, user->User.Sid)) ||
                        (default_owner && EqualSid(owner, default_owner->Owner)));
    free(user);
    free(default_owner);
  }
  LocalFree(descriptor);
  return matches;
}

bool ends_with_ignoring_case(const wchar_t *text, const wchar_t *tail) {
  size_t n = wcslen(text), m = wcslen(tail);
  return n >= m && starts_with_ignoring_case(text + n - m, tail);
}

// The names Windows starts as programs by their extension alone; name is
// the system's, whose extension is the one the system sees.
bool has_program_extension(const wchar_t *name) {
  return ends_with_ignoring_case(name, L".exe") || ends_with_ignoring_case(name, L".com") ||
         ends_with_ignoring_case(name, L".bat") || ends_with_ignoring_case(name, L".cmd");
}

// The rights an open asks for, for the modes of check_effective_access.
DWORD rights_for(int mode) {
  DWORD rights = FILE_READ_ATTRIBUTES;
  if (mode & ACCESS_READ)
    rights |= FILE_READ_DATA;
  if (mode & ACCESS_WRITE)
    rights |= FILE_WRITE_DATA;
  if (mode & ACCESS_EXECUTE)
    rights |= FILE_EXECUTE; // FILE_TRAVERSE for a directory
  return rights;
}

} // namespace

bool read_status(const char *path, bool follow, file_status *status) {
  wchar_t *name = system_name(path);
  if (name == nullptr)
    return false;
  if (is_pipe_name(name)) {
    bool exists = pipe_exists(name);
    free(name);
    *status = file_status{};
    status->kind = KIND_FIFO;
    return exists;
  }
  HANDLE h = open_name(name, FILE_READ_ATTRIBUTES, follow);
  // A socket file is a reparse point that opens only as itself; any other
  // reparse point that does not open followed is not there.
  bool only_a_socket = h == INVALID_HANDLE_VALUE && follow;
  if (only_a_socket)
    h = open_name(name, FILE_READ_ATTRIBUTES, false);
  free(name);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  fill_status(h, status);
  CloseHandle(h);
  return !only_a_socket || status->kind == KIND_SOCKET;
}

bool owned_by_effective_user(const char *path) {
  return security_matches(path, false);
}

bool in_effective_group(const char *path) {
  return security_matches(path, true);
}

int check_effective_access(const char *path, int mode) {
  wchar_t *name = system_name(path);
  if (name == nullptr)
    return -1;
  if (is_pipe_name(name)) {
    // Its access list is not read without connecting: an existing pipe
    // counts as readable and writable, and no pipe is a program.
    bool exists = pipe_exists(name);
    free(name);
    return exists && !(mode & ACCESS_EXECUTE) ? 0 : -1;
  }
  // A file Windows executes is a program by its name as the system sees
  // it; a directory that may be searched is executable as on POSIX.
  bool program = has_program_extension(name);
  // The open is the system's own decision for this process: its token
  // against the file's access control list, the read-only attribute, a
  // write-protected volume. Nothing is read or written through it.
  HANDLE h = open_name(name, rights_for(mode), true);
  // Another handle's sharing refuses the open only after the access check
  // has granted it.
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
    h = open_name(name, FILE_READ_ATTRIBUTES, true);
  free(name);
  if (h == INVALID_HANDLE_VALUE)
    return -1;
  // Followed, the handle is on no symbolic link or socket file: the
  // attributes alone tell a directory, as fill_status does.
  BY_HANDLE_FILE_INFORMATION info;
  DWORD attributes = GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : 0;
  bool directory = GetFileType(h) == FILE_TYPE_DISK && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  // The read-only attribute forbids writing a file (of a directory it only
  // marks a customised folder), also to a process that the open lets
  // through, as wine's does for the superuser.
  if ((mode & ACCESS_WRITE) && (attributes & FILE_ATTRIBUTE_READONLY) && !directory)
    return -1;
  if ((mode & ACCESS_EXECUTE) && !directory && !program)
    return -1;
  return 0;
}

char **command_words(int *count, char **vector) {
  int n = 0;
  wchar_t **wide = nullptr;
  wchar_t **environment = nullptr;
  wide_start_info start_info = {0};
  if (__wgetmainargs(&n, &wide, &environment, 0, &start_info) < 0 || wide == nullptr)
    return vector;
  auto **result =
      static_cast<char **>(malloc_or_die((static_cast<size_t>(n) + 1) * sizeof(char *)));
  for (int i = 0; i < n; ++i)
    result[i] = utf8_text(wide[i]);
  result[n] = nullptr;
  *count = n;
  return result;
}
