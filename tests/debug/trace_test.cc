// my_trace, the program's debug callback, called as the library calls it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "trace.h"
#include "trace_blocks.h"

namespace {

// Runs f with standard error going to a scratch file; returns the bytes.
template <typename F> std::string capture_stderr(F f) {
  fflush(stderr);
  FILE *scratch = scratch_stream();
  if (!scratch)
    return "<no scratch file>";
  int saved = dup(2);
  dup2(fileno(scratch), 2);
  f();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return scratch_contents(scratch);
}

struct data text_only = {1};
struct data with_hex = {0};

int call(mirvo_infotype type, std::string bytes, struct data *config, std::string *err) {
  int rc = -1;
  *err = capture_stderr([&] { rc = my_trace(nullptr, type, bytes.data(), bytes.size(), config); });
  return rc;
}

TEST(MyTrace, InfoTextIsWrittenAsIsWithoutNewlineOrDump) {
  std::string err;
  char text[] = "Connected\0ignored past the NUL";
  int rc = 1;
  err = capture_stderr(
      [&] { rc = my_trace(nullptr, MIRVOINFO_TEXT, text, sizeof text, &text_only); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(err, "== Info: Connected");
  // The next block's title follows the text's last character directly.
  err = capture_stderr([&] {
    char a[] = "one\n", b[] = "two";
    my_trace(nullptr, MIRVOINFO_TEXT, a, 4, &text_only);
    my_trace(nullptr, MIRVOINFO_TEXT, b, 3, &text_only);
    my_trace(nullptr, MIRVOINFO_DATA_IN, b, 3, &text_only);
  });
  EXPECT_EQ(err, "== Info: one\n== Info: two<= Recv data, 3 bytes (0x3)\n0000: two\n");
}

TEST(MyTrace, EachBlockTypeGetsItsTitle) {
  const struct {
    mirvo_infotype type;
    const char *title;
  } cases[] = {
      {MIRVOINFO_HEADER_IN, "<= Recv header"},     {MIRVOINFO_HEADER_OUT, "=> Send header"},
      {MIRVOINFO_DATA_IN, "<= Recv data"},         {MIRVOINFO_DATA_OUT, "=> Send data"},
      {MIRVOINFO_SSL_DATA_IN, "<= Recv SSL data"}, {MIRVOINFO_SSL_DATA_OUT, "=> Send SSL data"},
  };
  std::string bytes = "ab\r\ncd\r\n\r\n";
  for (const auto &c : cases) {
    std::string err;
    EXPECT_EQ(call(c.type, bytes, &text_only, &err), 0);
    EXPECT_EQ(err, dump_text(c.title, bytes, true)) << c.title;
    EXPECT_EQ(call(c.type, bytes, &with_hex, &err), 0);
    EXPECT_EQ(err, dump_text(c.title, bytes, false)) << c.title;
  }
  std::string err;
  call(MIRVOINFO_HEADER_OUT, bytes, &text_only, &err);
  EXPECT_EQ(err, "=> Send header, 10 bytes (0xa)\n0000: ab\n0004: cd\n0008: \n");
}

TEST(MyTrace, TypesAboveSixWriteNothing) {
  // The library's C side may pass any int; the value is converted only at
  // the call, as a C caller's would be.
  for (int type : {7, 8, 100, -1}) {
    char bytes[] = "abc";
    int rc = -1;
    std::string err = capture_stderr(
        [&] { rc = my_trace(nullptr, static_cast<mirvo_infotype>(type), bytes, 3, &text_only); });
    EXPECT_EQ(rc, 0) << type;
    EXPECT_EQ(err, "") << type;
  }
}

} // namespace
