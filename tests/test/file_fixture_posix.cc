// The fixture's files on POSIX.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "file_fixture.h"

const long file_time_step = 1;
const char *const symlink_refusal = "symlink() refused";
const char *const null_device = "/dev/null";
const char *const fifo_refusal = "mkfifo() refused";
const char *const mode_bits_refusal = "chmod() refused";
const char *const socket_refusal = "the socket's path is too long, or bind() refused";
const char *const pseudo_terminal_refusal = "no pseudo-terminal available";

// An argument here is a string of bytes ended by a NUL, so any other byte can be passed.
const bool words_are_utf8 = false;
// The longest single argument the kernel passes (128 KiB with its NUL), and
// the room of all of them together that the tests keep within.
const size_t longest_word = 128 * 1024 - 1;
const size_t longest_command_line = 2 * 1024 * 1024;
const char *const short_command_line = "the system passes a shorter command line";

// TearDown calls this before it removes dir. The declaration is repeated by hand in
// file_fixture.cc, so change both together. The directory needs no work: removing a file depends
// on its folder's permissions, not on its own mode.
void release_fixture(const std::string &, const std::vector<intptr_t> &kept_open) {
  for (intptr_t fd : kept_open)
    close(static_cast<int>(fd));
}

void FileFixture::make_file(const std::string &name, const std::string &content, int mode) {
  int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  // Set last, because mode may deny writing, and by chmod, because the umask would clear bits
  // given to open().
  ASSERT_EQ(chmod(path(name).c_str(), mode), 0);
}

void FileFixture::make_dir(const std::string &name) {
  ASSERT_EQ(mkdir(path(name).c_str(), 0755), 0) << name;
}

void FileFixture::set_mtime(const std::string &name, long long seconds, long nanoseconds) {
  time_t s = static_cast<time_t>(seconds);
  struct timespec times[2] = {{s, nanoseconds}, {s, nanoseconds}};
  // The flag sets the time of a link itself, not of its target.
  ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

void FileFixture::make_hard_link(const std::string &existing, const std::string &name) {
  ASSERT_EQ(link(path(existing).c_str(), path(name).c_str()), 0) << name;
}

bool FileFixture::make_symlink(const std::string &target, const std::string &name) {
  // The target is stored as given, not passed through path(), and need not exist.
  return symlink(target.c_str(), path(name).c_str()) == 0;
}

void FileFixture::make_sized_file(const std::string &name, long long size) {
  int fd = open(path(name).c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
}

bool FileFixture::make_fifo(const std::string &name) {
  return mkfifo(path(name).c_str(), 0644) == 0;
}

bool FileFixture::set_mode_bits(const std::string &name, int mode) {
  return chmod(path(name).c_str(), mode) == 0;
}

bool FileFixture::bind_socket(const std::string &name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string file = path(name);
  // The array must also hold the final NUL, so a path of exactly its size is refused too.
  if (file.size() >= sizeof address.sun_path)
    return false;
  memcpy(address.sun_path, file.c_str(), file.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0)
    return false;
  // Kept before bind(), so that the socket is closed at the end even when bind() fails.
  kept_open.push_back(fd);
  return bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

std::string FileFixture::open_pseudo_terminal() {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    return "";
  kept_open.push_back(master);
  // The far end can be opened only after both calls.
  if (grantpt(master) != 0 || unlockpt(master) != 0)
    return "";
  return ptsname(master);
}
