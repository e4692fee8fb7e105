// The NUL device is a character device, which the C runtime's isatty takes
// for a terminal; read and written as one, input would go a byte at a time
// and output a line per write. Only a console is a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include "input.h"
#include "output.h"

TEST(NullDevice, IsReadAndWrittenInBlocks) {
  int null_out = _open("NUL", _O_WRONLY | _O_BINARY);
  ASSERT_GE(null_out, 0);
  output_init(nullptr, null_out, 2);
  EXPECT_FALSE(output.line_mode);
  output_flush();
  _close(null_out);

  int saved_input = _dup(0);
  int null_in = _open("NUL", _O_RDONLY | _O_BINARY);
  ASSERT_GE(null_in, 0);
  ASSERT_EQ(_dup2(null_in, 0), 0);
  _close(null_in);
  input_init();
  EXPECT_FALSE(input.interactive);
  input_release();
  if (saved_input >= 0) {
    _dup2(saved_input, 0);
    _close(saved_input);
  }
}
