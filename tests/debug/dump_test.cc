// The dump formatter against the worked examples and its edge cases.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "trace_blocks.h"

namespace {

// Checks dump_text, which turns a title and a block of bytes into a header line with the size in
// decimal and hex, then rows that start with a hex offset. The table compares whole outputs for
// small inputs in both layouts: 16 bytes a row with a hex column, or, with nohex, up to 64 as
// text, where CR LF also ends a row. The tests after the table build larger inputs to cover the
// remaining byte values, wide offsets and many short rows.
struct dump_case {
  const char *name;
  const char *title;
  std::string bytes;
  bool nohex;
  std::string expected;
};

// Cases show as their names in test listings.
void PrintTo(const dump_case &c, std::ostream *os) {
  *os << c.name;
}

std::string x(size_t n) {
  return std::string(n, 'x');
}

class DumpExamples : public testing::TestWithParam<dump_case> {};

TEST_P(DumpExamples, WritesExactly) {
  const dump_case &c = GetParam();
  EXPECT_EQ(dump_text(c.title, c.bytes, c.nohex), c.expected);
}

// A short hex row is padded by three columns for each missing byte: 4 of 16 bytes leave 12 * 3 =
// 36 spaces, 1 byte leaves 45. In the text layout a CR LF right behind a full row belongs to that
// row, so in CrLfJustPastRow y sits at 64 + 2 = 0x42 and no empty row appears.
INSTANTIATE_TEST_SUITE_P(
    Dump, DumpExamples,
    testing::Values(
        dump_case{"HeaderCrLfRows", "=> Send header", "ab\r\ncd\r\n\r\n", true,
                  "=> Send header, 10 bytes (0xa)\n0000: ab\n0004: cd\n0008: \n"},
        dump_case{"HexRowPadded", "<= Recv data", "Hi\r\n", false,
                  "<= Recv data, 4 bytes (0x4)\n0000: 48 69 0d 0a " + std::string(36, ' ') +
                      "Hi..\n"},
        dump_case{"SixtyFiveBytes", "t", x(65), true,
                  "t, 65 bytes (0x41)\n0000: " + x(64) + "\n0040: x\n"},
        dump_case{"SixtyFourExactly", "t", x(64), true,
                  "t, 64 bytes (0x40)\n0000: " + x(64) + "\n"},
        dump_case{"CrLfJustPastRow", "t", x(64) + "\r\ny", true,
                  "t, 67 bytes (0x43)\n0000: " + x(64) + "\n0042: y\n"},
        dump_case{"EmptyText", "<= Recv data", "", true, "<= Recv data, 0 bytes (0x0)\n"},
        dump_case{"EmptyHex", "<= Recv data", "", false, "<= Recv data, 0 bytes (0x0)\n"},
        dump_case{"OnlyCrLfCrLf", "t", "\r\n\r\n", true, "t, 4 bytes (0x4)\n0000: \n0002: \n"},
        dump_case{"LoneCrAndLfAreDots", "t", "a\rb\nc\n\rd", true,
                  "t, 8 bytes (0x8)\n0000: a.b.c..d\n"},
        dump_case{"CrCrLf", "t", "\r\r\nz", true, "t, 4 bytes (0x4)\n0000: .\n0003: z\n"},
        dump_case{"TrailingCr", "t", "ab\r", true, "t, 3 bytes (0x3)\n0000: ab.\n"},
        dump_case{"HexIgnoresCrLf", "t", "\r\n\r\n", false,
                  "t, 4 bytes (0x4)\n0000: 0d 0a 0d 0a " + std::string(36, ' ') + "....\n"},
        dump_case{"HexTwoRows", "t", "0123456789abcdefZ", false,
                  "t, 17 bytes (0x11)\n0000: 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 "
                  "0123456789abcdef\n0010: 5a " +
                      std::string(45, ' ') + "Z\n"}),
    [](const testing::TestParamInfo<dump_case> &info) { return std::string(info.param.name); });

TEST(Dump, ControlAndHighBytesAreDotsAnd7fIsItself) {
  std::string all;
  for (int b = 0; b < 256; b++)
    if (b != '\r') // keep CR out so no pair forms
      all += static_cast<char>(b);
  std::string expected_text;
  for (unsigned char b : all)
    expected_text += (b >= 0x20 && b <= 0x7f) ? static_cast<char>(b) : '.';
  std::string hex = dump_text("t", all, false);
  std::string text = dump_text("t", all, true);
  // Text column of the text-only layout, row by row.
  std::string rows;
  // Cutting at every 64 bytes matches the formatter because no CR LF pair can end a row early.
  for (size_t i = 0; i < all.size(); i += 64)
    rows += [&] {
      char off[32];
      snprintf(off, sizeof off, "%04zx: ", i);
      return std::string(off) + expected_text.substr(i, 64) + "\n";
    }();
  EXPECT_EQ(text, "t, 255 bytes (0xff)\n" + rows);
  // With CR left out, byte 0x80 is at index 127, so it ends both a 16-byte and a 64-byte row.
  EXPECT_NE(hex.find(" 7d 7e 7f 80 "), std::string::npos);
  EXPECT_NE(hex.find("~\x7f.\n"), std::string::npos);
  EXPECT_NE(text.find("}~\x7f."), std::string::npos);
}

TEST(Dump, OffsetsGrowPastFourDigits) {
  // The 20 extra bytes make one full hex row at 0x10000 and one of 4 bytes at 0x10010; as text
  // they share a single row.
  std::string big(0x10000 + 20, 'q');
  std::string hex = dump_text("t", big, false);
  EXPECT_NE(hex.find("\nfff0: "), std::string::npos);
  EXPECT_NE(hex.find("\n10000: 71 71"), std::string::npos);
  EXPECT_NE(hex.find("\n10010: 71 71 71 71 " + std::string(36, ' ') + "qqqq\n"), std::string::npos);
  std::string text = dump_text("t", big, true);
  EXPECT_NE(text.find("\n10000: " + std::string(20, 'q') + "\n"), std::string::npos);
}

TEST(Dump, OffsetsAfterCrLfAreTrueByteOffsets) {
  // Rows of 3 bytes plus CR LF: each row starts 5 bytes after the last.
  std::string block;
  for (int i = 0; i < 40; i++)
    block += "abc\r\n";
  std::string text = dump_text("t", block, true);
  EXPECT_NE(text.find("\n0000: abc\n0005: abc\n000a: abc\n"), std::string::npos);
  // 0xc3 is 195 = 39 * 5, the fortieth and last row.
  EXPECT_NE(text.find("\n00c3: abc\n"), std::string::npos);
  // Each row takes 6 + 3 + 1 = 10 characters, and the final CR LF adds no empty row.
  EXPECT_EQ(text.size(), std::string("t, 200 bytes (0xc8)\n").size() + 40 * 10);
}

} // namespace
