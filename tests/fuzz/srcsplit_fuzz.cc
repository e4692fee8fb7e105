// The scanner and its input runtime over arbitrary bytes, read in pieces of
// varying size. Every byte of the input must belong to exactly one match,
// in order, the filter must keep print in step with its state, and both
// output streams must be those of the plain reference scanner.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "filter.h"
#include "input.h"
#include "output.h"
#include "scanner.h"
#include "srcsplit_reference.h"

namespace {

std::string matched;

void check(bool ok) {
  if (!ok)
    __builtin_trap();
}

int memory_file(const char *name) {
  int fd = memfd_create(name, 0);
  check(fd >= 0);
  return fd;
}

void rewind_empty(int fd) {
  check(ftruncate(fd, 0) == 0);
  check(lseek(fd, 0, SEEK_SET) == 0);
}

std::string contents(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  check(size >= 0);
  std::string text((size_t)size, '\0');
  check(pread(fd, text.data(), text.size(), 0) == size);
  return text;
}

} // namespace

void srcsplit_token_seen(const unsigned char *text, size_t length) {
  check(length > 0);
  matched.append((const char *)text, length);
  if (filter.filter_snarfage)
    check(filter.print == (filter.state != t_state::SKIP));
  else
    check(filter.print);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int input_fd = -1, out_fd = -1, err_fd = -1;
  if (input_fd < 0) {
    input_fd = memory_file("srcsplit-input");
    out_fd = memory_file("srcsplit-output");
    err_fd = memory_file("srcsplit-reports");
  }
  if (size == 0)
    return 0;
  static const size_t read_sizes[] = {1, 2, 3, 5, 16, 100, 4096, INPUT_READ_SIZE};
  const uint8_t mode = data[0];
  ++data;
  --size;

  check(ftruncate(input_fd, 0) == 0);
  check(pwrite(input_fd, data, size, 0) == (ssize_t)size);
  check(lseek(input_fd, 0, SEEK_SET) == 0);
  check(dup2(input_fd, 0) == 0);

  filter_init((mode & 0x08) != 0);
  rewind_empty(out_fd);
  rewind_empty(err_fd);
  output_init(nullptr, out_fd, err_fd);
  output_set_line_mode((mode & 0x10) != 0);
  matched.clear();

  input_init();
  input.read_size = read_sizes[mode & 7];
  input.interactive = (mode & 0x20) != 0;
  check(yylex() == 0);
  output_flush();
  input_release();

  check(matched.size() == size && memcmp(matched.data(), data, size) == 0);
  std::string out, err;
  srcsplit_reference(data, size, filter.filter_snarfage, out, err);
  check(contents(out_fd) == out);
  check(contents(err_fd) == err);
  return 0;
}
