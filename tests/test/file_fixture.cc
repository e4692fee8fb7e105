#include "file_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run_program.h"

void FileFixture::SetUp() {
  dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
}

void FileFixture::TearDown() {
  kit_test::remove_tree(dir);
}

void FileFixture::make_file(const std::string &name, const std::string &content, int mode) {
  int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  ASSERT_EQ(chmod(path(name).c_str(), mode), 0);
}

void FileFixture::set_mtime(const std::string &name, time_t seconds, long nanoseconds) {
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}
