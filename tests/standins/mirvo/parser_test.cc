// The response parser fed whole and in small pieces: framing, interim
// heads, and every malformed form it must refuse.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "http.h"
#include "url.h"

using namespace mirvo;

namespace {

// What one run of the parser reported, gathered from its events. done stays false both after an
// error and when the input runs out with no close reported, so a case that must succeed checks
// done as well as error.
struct parse_result {
  // Lines keep their line ends, and the lines of interim heads are in here too. Trailer lines are
  // not: they count as bytes after the head.
  std::vector<std::string> head_lines;
  std::string body;
  std::string framing_seen; // bytes handed over for the trace after the head
  bool done = false;
  http_error_kind error = HTTP_ERR_NONE;
  std::string message;
};

// Feeds response in pieces of the given size, then reports a close when
// asked to.
parse_result parse(const std::string &response, size_t piece, bool close_at_end) {
  // A new parser for each call, so no state passes from one piece size or cut to the next.
  auto p = std::make_unique<http_parser>();
  http_parser_init(p.get());
  parse_result r;
  bool stop = false;
  // A piece of 0 would never move at forward. The one case that passes it, NothingAtAll with its
  // empty response, does not enter the loop and goes straight to the close.
  for (size_t at = 0; at < response.size() && !stop; at += piece) {
    // ev.wire points into chunk, so chunk has to outlive the inner loop. What the result keeps is
    // copied out before the next piece replaces it.
    std::string chunk = response.substr(at, piece);
    size_t off = 0;
    // One piece can hold several events, such as two head lines and some body, so the parser is
    // called again on the rest until it asks for more or ends. The last of these calls may get
    // zero bytes, when off has reached the end of the chunk.
    for (;;) {
      http_event ev;
      size_t used = http_parse(p.get(), chunk.data() + off, chunk.size() - off, &ev);
      // What the driver traces: exactly the bytes this call took, once the
      // head is over.
      if (ev.wire_size > 0) {
        // wire holds framing and data alike, while ev.data holds the decoded part. For the chunk
        // 3, CR, LF, abc, CR, LF, the wire bytes add up to eight and the body grows by three.
        EXPECT_EQ(ev.wire, chunk.data() + off);
        EXPECT_EQ(ev.wire_size, used);
        r.framing_seen.append(ev.wire, ev.wire_size);
      }
      off += used;
      // An event of a kind that no branch here names just moves off forward by the bytes it used,
      // and the loop goes round again.
      if (ev.kind == HTTP_HEAD_LINE)
        r.head_lines.emplace_back(ev.data, ev.size);
      else if (ev.kind == HTTP_BODY)
        r.body.append(ev.data, ev.size);
      else if (ev.kind == HTTP_DONE || ev.kind == HTTP_ERROR) {
        // Both endings stop the outer loop too, so bytes behind the end of the message are never
        // fed. In the case Length the parser is done after hello, and EXTRA stays where it is.
        r.done = ev.kind == HTTP_DONE;
        stop = true;
        break;
      } else if (ev.kind == HTTP_NEED_MORE) {
        // The parser has to keep an unfinished line or size itself. The next round starts with a
        // new chunk at off 0, so bytes left unused here would be lost without a trace.
        EXPECT_EQ(off, chunk.size());
        break;
      }
    }
  }
  // A close matters only to a parser that is still waiting. It completes a body that has no other
  // end, and it turns an unfinished head or a framed body into HTTP_ERR_PARTIAL.
  if (!stop && close_at_end) {
    http_event ev;
    http_parse_close(p.get(), &ev);
    r.done = ev.kind == HTTP_DONE;
  }
  // Taken from the parser, not from the last event, so an error found in a piece and one found at
  // the close are read the same way. The message is copied because the parser goes away with p.
  r.error = p->error_kind;
  r.message = p->message;
  return r;
}

// A response that must parse to its end, with the lines and the decoded body that have to come out
// of it.
struct ok_case {
  // The name becomes part of the test's name, so it must be unique among the cases and made of
  // letters, digits and underscores.
  const char *name;
  std::string response;
  // False where the parser has to find the end by itself: parse then reports no close, and a
  // parser that still waits leaves done false. True where the body runs to the close.
  bool close_at_end;
  // Counts status lines, fields, folds and the empty lines that end a head. InterimHeads has 2
  // lines in its first head and 3 in each of the other two, which makes 8.
  size_t head_lines;
  std::string body;
};

// Cases show as their names in test listings.
void PrintTo(const ok_case &c, std::ostream *os) {
  *os << c.name;
}

class ParserAccepts : public testing::TestWithParam<ok_case> {};

// Makes two checks on one response: it gives the same lines and body however it is cut up, and it
// fails as partial when the connection closes early. The second check takes the length of the
// message from a parse of the whole, so its results mean little when the first has failed.
TEST_P(ParserAccepts, SameResultInAnyPieces) {
  const ok_case &c = GetParam();
  // The whole response in one piece, then sizes that put the borders in different places. With one
  // byte at a time there is a border inside each CR LF pair, each number and each field name.
  for (size_t piece : {c.response.size(), static_cast<size_t>(1), static_cast<size_t>(2),
                       static_cast<size_t>(7)}) {
    parse_result r = parse(c.response, piece, c.close_at_end);
    EXPECT_TRUE(r.done) << "piece " << piece << ": " << r.message;
    EXPECT_EQ(r.error, HTTP_ERR_NONE);
    EXPECT_EQ(r.head_lines.size(), c.head_lines) << "piece " << piece;
    EXPECT_EQ(r.body, c.body) << "piece " << piece;
    // Head lines and the bytes after them are, together, a prefix of the input.
    std::string joined;
    // A prefix and not the whole input, since bytes behind the end are not taken. For Length the
    // head has 17 + 19 + 2 = 38 bytes and the body 5, so joined stops at byte 43, before EXTRA.
    for (auto &l : r.head_lines)
      joined += l;
    joined += r.framing_seen;
    EXPECT_EQ(joined, c.response.substr(0, joined.size()));
  }
  // A close anywhere before the end is a failure, never a short success.
  // A body to the close has no end to miss, but its head has.
  parse_result whole = parse(c.response, c.response.size(), c.close_at_end);
  // end becomes the size of the message as the parser saw it, head and framed body together. It is
  // not the size of c.response, which may go on after the message.
  size_t end = whole.framing_seen.size();
  for (const std::string &l : whole.head_lines)
    end += l.size();
  // For CloseFramed the head has 30 bytes and the body 7. Taking the body off again leaves 30, so
  // the cuts run from 0 to 29; a cut at 30 would be a complete response with an empty body.
  if (c.close_at_end)
    end -= whole.framing_seen.size();
  // Starts at 0, where nothing has arrived at all, and stops short of end, where the message is
  // complete. Each cut is parsed anew, so the work grows with the square of the message's length:
  // a very long response in this list would slow the test down.
  for (size_t cut = 0; cut < end; cut++) {
    parse_result r = parse(c.response.substr(0, cut), 3, true);
    EXPECT_FALSE(r.done) << "cut after " << cut << " bytes";
    EXPECT_EQ(r.error, HTTP_ERR_PARTIAL) << "cut after " << cut << " bytes";
  }
}

// Ends with the empty line, so a case goes on with its first chunk size.
const std::string chunked_head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// A head with one Transfer-Encoding field holding value, without the
// empty line; chunked_abc ends it and frames "abc".
std::string list_head(const std::string &value) {
  // No space is put after the colon, so that value decides what follows it: an empty value gives a
  // field with nothing in it, and text added after the result can begin a fold.
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding:" + value + "\r\n";
}
// The CR LF at the front is the empty line that list_head leaves out. Cases that have already
// ended their head skip it with substr(2); left in, it would stand where the first chunk size
// belongs.
const std::string chunked_abc = "\r\n3\r\nabc\r\n0\r\n\r\n";

// In Chunked the sizes count data alone: 5 covers he, CR, LF and l, so a line end inside the data
// does not end the chunk, and 6 covers the space and world. The text after the semicolon is not
// part of the size, and the trailer adds no head line. In CloseFramed the body itself begins with
// an empty line, which must reach the body and not be swallowed with the head.
INSTANTIATE_TEST_SUITE_P(
    Http, ParserAccepts,
    testing::Values(
        ok_case{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false, 3,
                "hello"},
        ok_case{"LengthZero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, 3, ""},
        ok_case{"LengthWithSpaces", "HTTP/1.1 200 OK\r\ncontent-length:  3 \r\n\r\nabc", false, 3,
                "abc"},
        ok_case{"SameLengthTwice",
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab", false, 4,
                "ab"},
        ok_case{"Chunked",
                chunked_head + "5;name=v\r\nhe\r\nl\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n",
                false, 3, "he\r\nl world"},
        // Leading zeros are not digits that could overflow.
        ok_case{"ChunkSizesWithLeadingZeros",
                chunked_head + std::string(40, '0') + "2\r\nab\r\n" + std::string(30, '0') +
                    "\r\n\r\n",
                false, 3, "ab"},
        ok_case{"ChunkedBareLf",
                "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\nA\n0123456789\n0\n\n", false, 3,
                "0123456789"},
        ok_case{"ChunkedInAnyCase",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n", false,
                3, "z"},
        // Empty list elements name no coding, in one field or across
        // several: the body is chunked and ends at its last chunk.
        ok_case{"ChunkedThenEmptyElement", list_head("chunked, ") + chunked_abc, false, 3, "abc"},
        ok_case{"ChunkedThenComma", list_head("chunked,") + chunked_abc, false, 3, "abc"},
        ok_case{"ChunkedAmidEmptyElements", list_head(" chunked , , ") + chunked_abc, false, 3,
                "abc"},
        ok_case{"EmptyElementsFirst", list_head(", ,chunked") + chunked_abc, false, 3, "abc"},
        ok_case{"ChunkedThenEmptyField",
                list_head("chunked") + "Transfer-Encoding:\r\n\r\n" + chunked_abc.substr(2), false,
                4, "abc"},
        ok_case{"EmptyFieldThenChunked",
                list_head("") + "Transfer-Encoding: chunked\r\n\r\n" + chunked_abc.substr(2), false,
                4, "abc"},
        // A list of empty elements names no coding: the length frames the
        // body, in HTTP/1.0 too.
        ok_case{"OnlyEmptyElements", list_head(" , ,") + "Content-Length: 3\r\n\r\nabc", false, 4,
                "abc"},
        ok_case{"OnlyEmptyElementsInHttp10",
                "HTTP/1.0 200 OK\r\nTransfer-Encoding: ,\r\nContent-Length: 3\r\n\r\nabc", false, 4,
                "abc"},
        // Without a body the codings are only named, never applied.
        ok_case{"NotModifiedNamesAnyCoding",
                "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: gzip\r\n\r\n", false, 3, ""},
        ok_case{"CloseFramed", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n\r\nabc\x01\xff", true, 3,
                "\r\nabc\x01\xff"},
        ok_case{"NoReasonPhrase", "HTTP/1.1 404\r\nContent-Length: 1\r\n\r\nx", false, 3, "x"},
        ok_case{"NoContentIgnoresLength", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n",
                false, 3, ""},
        ok_case{"NotModified", "HTTP/1.1 304 Not Modified\r\n\r\n", false, 2, ""},
        ok_case{"InterimHeads",
                "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\n"
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                false, 8, "ok"},
        // Obsolete folds continue the field before them, framing fields too.
        ok_case{"Folded", "HTTP/1.1 200 OK\r\nA: b\r\n  c\r\n\t\r\nContent-Length: 1\r\n\r\nx",
                false, 6, "x"},
        ok_case{"LengthInAFold",
                "HTTP/1.1 200 OK\r\nContent-Length:\r\n \t 2\r\n \r\nContent-Length: 2\r\n\r\nab",
                false, 6, "ab"},
        ok_case{"ChunkedInAFold", list_head("") + " ,\r\n\tchunked ,\r\n" + chunked_abc, false, 5,
                "abc"},
        ok_case{"FoldedTrailer", chunked_head + "1\r\nz\r\n0\r\nT: 1\r\n 2\r\n\r\n", false, 3, "z"},
        ok_case{"HighBytesInValues", "HTTP/1.1 200 \xe9t\xe9\r\nX: \x80\xff\t!\r\n\r\n", true, 3,
                ""}),
    [](const testing::TestParamInfo<ok_case> &info) { return std::string(info.param.name); });

// A response that must fail, with the exact kind and message. The message is compared as text, so
// a new wording in the parser has to be repeated here.
struct bad_case {
  const char *name;
  // A std::string because NulInValue has a zero byte in it. That case gives the length 10 along
  // with the literal; without it the text would end at the zero, after "A: b".
  std::string response;
  http_error_kind error;
  const char *message;
};

// Cases show as their names in test listings.
void PrintTo(const bad_case &c, std::ostream *os) {
  *os << c.name;
}

class ParserRefuses : public testing::TestWithParam<bad_case> {};

// The error must not depend on how the bytes arrive: a line refused when it comes whole is refused
// with the same words when it comes byte by byte.
TEST_P(ParserRefuses, WithKindAndMessage) {
  const bad_case &c = GetParam();
  for (size_t piece : {c.response.size(), static_cast<size_t>(1), static_cast<size_t>(5)}) {
    // The close is reported for each case, though only the partial ones need it. A malformed
    // response has to stop the parser before that; if the parser missed the fault and waited for
    // more, the close would give HTTP_ERR_PARTIAL and the kind would not match.
    parse_result r = parse(c.response, piece, true);
    EXPECT_FALSE(r.done) << "piece " << piece;
    EXPECT_EQ(r.error, c.error) << "piece " << piece << ": " << r.message;
    EXPECT_EQ(r.message, c.message) << "piece " << piece;
  }
}

// The status line alone, with no empty line: each case adds its fields and, where it gets that
// far, the end of the head.
const std::string ok_head = "HTTP/1.1 200 OK\r\n";

// Where a response breaks two rules, the message shows which one wins: LengthBesideOtherCoding has
// a length next to gzip and is refused for the ambiguity, not for the coding. A fold does not glue
// its parts together, so 1 and 2 do not make a length of 12, nor chun and ked the word chunked.
// ChunkSizeOverflows is 2 to the power of 64 in hex, one more than 64 bits can hold.
// ClosedBeforeLastChunk ends after a whole chunk, which is still partial because the chunk of size
// 0 has not come.
INSTANTIATE_TEST_SUITE_P(
    Http, ParserRefuses,
    testing::Values(
        bad_case{"NothingAtAll", "", HTTP_ERR_PARTIAL, "connection closed before any response"},
        bad_case{"Garbage", "hello there\r\n", HTTP_ERR_MALFORMED, "malformed status line"},
        bad_case{"OtherVersion", "HTTP/2 200 OK\r\n", HTTP_ERR_MALFORMED, "malformed status line"},
        bad_case{"ShortCode", "HTTP/1.1 20 OK\r\n", HTTP_ERR_MALFORMED, "malformed status line"},
        bad_case{"CodeGlued", "HTTP/1.1 2000\r\n", HTTP_ERR_MALFORMED, "malformed status line"},
        bad_case{"ControlInReason", "HTTP/1.1 200 O\x01K\r\n", HTTP_ERR_MALFORMED,
                 "malformed status line"},
        bad_case{"NoColon", ok_head + "Just words\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"SpaceBeforeColon", ok_head + "Name : v\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        // A fold continues a field; there is none right after the status line.
        bad_case{"FoldAfterStatusLine", ok_head + " A: b\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LengthDigitsApartInAFold", ok_head + "Content-Length: 1\r\n 2\r\n\r\n",
                 HTTP_ERR_MALFORMED, "malformed header line"},
        bad_case{"LengthEmptyWithAFold", ok_head + "Content-Length:\r\n \t\r\nX: 1\r\n\r\n",
                 HTTP_ERR_MALFORMED, "malformed header line"},
        bad_case{"LengthInAFoldDiffers",
                 ok_head + "Content-Length: 3\r\nContent-Length:\r\n 4\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"CodingInAFold", ok_head + "Transfer-Encoding: chunked\r\n\t, gzip\r\n\r\n",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"FoldSplitsChunked", ok_head + "Transfer-Encoding: chun\r\n ked\r\n\r\n",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"ControlInAFold", ok_head + "A: b\r\n c\x01\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"FoldBeforeTrailers", chunked_head + "0\r\n T: 1\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed trailer line"},
        bad_case{"NulInValue", ok_head + std::string("A: b\0c\r\n\r\n", 10), HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LoneCrInValue", ok_head + "A: b\rc\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LengthNotDigits", ok_head + "Content-Length: 1x\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LengthEmpty", ok_head + "Content-Length:\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LengthList", ok_head + "Content-Length: 1, 1\r\n\r\n", HTTP_ERR_MALFORMED,
                 "malformed header line"},
        bad_case{"LengthsDiffer", ok_head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n",
                 HTTP_ERR_MALFORMED, "malformed header line"},
        bad_case{"LengthOverflows", ok_head + "Content-Length: 99999999999999999999999\r\n\r\n",
                 HTTP_ERR_MALFORMED, "malformed header line"},
        bad_case{"HeadTooLarge", ok_head + "X: " + std::string(70000, 'a') + "\r\n\r\n",
                 HTTP_ERR_TOO_LARGE, "response head larger than 65536 bytes"},
        bad_case{"ManyHeadersTooLarge",
                 [] {
                   std::string s = ok_head;
                   // Each field is 13 bytes, far below the limit, but 7000 of them make 91000. The
                   // limit is thus shown to count the head as a whole and not line by line; with
                   // the 17 bytes of the status line, the 5040th field goes past 65536.
                   for (int i = 0; i < 7000; i++)
                     s += "X-Header: 1\r\n";
                   return s + "\r\n";
                 }(),
                 HTTP_ERR_TOO_LARGE, "response head larger than 65536 bytes"},
        // Only chunked is decoded; a body under any other coding is not the body.
        bad_case{"OtherCoding", ok_head + "Transfer-Encoding: gzip\r\n\r\nraw bytes",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"CodingUnderChunked", ok_head + "Transfer-Encoding: gzip, chunked\r\n\r\n",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"CodingInASecondField",
                 ok_head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: , x\r\n\r\n",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"CodingWithParameter", ok_head + "Transfer-Encoding: chunked;q=1\r\n\r\n",
                 HTTP_ERR_MALFORMED, "unsupported transfer coding (only chunked is decoded)"},
        bad_case{"ChunkedTwice",
                 ok_head + "Transfer-Encoding: chunked,\r\nTransfer-Encoding: chunked\r\n\r\n",
                 HTTP_ERR_MALFORMED, "chunked transfer coding applied more than once"},
        // Framing that two readers on the way could take apart differently:
        // codings in HTTP/1.0, or a length beside codings, in either order.
        bad_case{"ChunkedInHttp10",
                 "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
                 HTTP_ERR_MALFORMED,
                 "Transfer-Encoding in an HTTP/1.0 response, whose framing cannot be trusted"},
        bad_case{"ChunkedInAFoldInHttp10",
                 "HTTP/1.0 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n", HTTP_ERR_MALFORMED,
                 "Transfer-Encoding in an HTTP/1.0 response, whose framing cannot be trusted"},
        bad_case{"LengthThenChunked",
                 ok_head + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" +
                     chunked_abc.substr(2),
                 HTTP_ERR_MALFORMED,
                 "both Content-Length and Transfer-Encoding, so the body's end is ambiguous"},
        bad_case{"ChunkedThenLength",
                 ok_head + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n",
                 HTTP_ERR_MALFORMED,
                 "both Content-Length and Transfer-Encoding, so the body's end is ambiguous"},
        bad_case{"LengthBesideOtherCoding",
                 ok_head + "Content-Length: 9\r\nTransfer-Encoding: gzip\r\n\r\nraw bytes",
                 HTTP_ERR_MALFORMED,
                 "both Content-Length and Transfer-Encoding, so the body's end is ambiguous"},
        // No upgrade was asked for, so a switch leaves nothing to read.
        bad_case{"UnaskedSwitch",
                 "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n"
                 "after",
                 HTTP_ERR_MALFORMED, "status 101 switches protocols, but no switch was asked for"},
        bad_case{"ChunkSizeNotHex", chunked_head + "zz\r\n", HTTP_ERR_MALFORMED,
                 "malformed chunk size"},
        bad_case{"ChunkSizeEmpty", chunked_head + "\r\n", HTTP_ERR_MALFORMED,
                 "malformed chunk size"},
        bad_case{"ChunkSizeNegative", chunked_head + "-1\r\n", HTTP_ERR_MALFORMED,
                 "malformed chunk size"},
        bad_case{"ChunkSizeJunkAfter", chunked_head + "5 x\r\n", HTTP_ERR_MALFORMED,
                 "malformed chunk size"},
        bad_case{"ChunkSizeOverflows", chunked_head + "10000000000000000\r\n", HTTP_ERR_MALFORMED,
                 "chunk size too large"},
        bad_case{"ChunkLineTooLong", chunked_head + "1;" + std::string(5000, 'e') + "\r\n",
                 HTTP_ERR_MALFORMED, "chunk size line too long"},
        bad_case{"ChunkDataOverruns", chunked_head + "3\r\nabcdef\r\n", HTTP_ERR_MALFORMED,
                 "no line end after chunk data"},
        bad_case{"ClosedInHead", ok_head + "Content-Le", HTTP_ERR_PARTIAL,
                 "connection closed inside the response head"},
        bad_case{"ClosedInBody", ok_head + "Content-Length: 10\r\n\r\nabc", HTTP_ERR_PARTIAL,
                 "connection closed before the end of the body"},
        bad_case{"ClosedInChunks", chunked_head + "5\r\nab", HTTP_ERR_PARTIAL,
                 "connection closed before the end of the body"},
        bad_case{"ClosedBeforeLastChunk", chunked_head + "1\r\na\r\n", HTTP_ERR_PARTIAL,
                 "connection closed before the end of the body"}),
    [](const testing::TestParamInfo<bad_case> &info) { return std::string(info.param.name); });

// The whole response fits in one piece of 100 bytes, so the lines after the broken one are already
// at hand. They must not be reported: the result has the status line and the broken line, and no
// "A: b".
TEST(Parser, FailingHeadLineIsReportedBeforeTheError) {
  // The trace shows the line that was refused.
  parse_result r = parse("HTTP/1.1 200 OK\r\nbroken\r\nA: b\r\n\r\n", 100, true);
  // An ASSERT and not an EXPECT, because the next line reads element 1, which a shorter list does
  // not have.
  ASSERT_EQ(r.head_lines.size(), 2u);
  EXPECT_EQ(r.head_lines[1], "broken\r\n");
  EXPECT_EQ(r.error, HTTP_ERR_MALFORMED);
}

// A URL with the status it must get and, for URL_OK, the parts it must be split into. In refused
// rows the empty strings just fill the places and are not compared.
struct url_case {
  const char *url;
  url_status status;
  // host is without the brackets of an IPv6 address, while host_header puts them back. path keeps
  // the query, drops the fragment and is never empty: host?q gives /?q.
  const char *host, *port, *path, *host_header;
};

// Checks the split into parts and the Host value built from them, for one table of URLs. The port
// is left out of the Host value only when it is the default of the URL's own scheme: https with
// port 443 loses it, https with port 80 keeps it.
TEST(Url, FormsAndRefusals) {
  const url_case cases[] = {
      {"example.com", URL_OK, "example.com", "80", "/", "example.com"},
      {"http://example.com", URL_OK, "example.com", "80", "/", "example.com"},
      {"HTTP://Example.com:8080/a/b?c=d#frag", URL_OK, "Example.com", "8080", "/a/b?c=d",
       "Example.com:8080"},
      {"127.0.0.1:80/x", URL_OK, "127.0.0.1", "80", "/x", "127.0.0.1"},
      {"[::1]:99", URL_OK, "::1", "99", "/", "[::1]:99"},
      {"host?q", URL_OK, "host", "80", "/?q", "host"},
      {"ftp://example.com/", URL_UNSUPPORTED_SCHEME, "", "", "", ""},
      {"https://example.com/", URL_OK, "example.com", "443", "/", "example.com"},
      {"HTTPS://[::1]:443/s", URL_OK, "::1", "443", "/s", "[::1]"},
      {"https://example.com:80", URL_OK, "example.com", "80", "/", "example.com:80"},
      {"http://example.com:443", URL_OK, "example.com", "443", "/", "example.com:443"},
      {"https://", URL_BAD, "", "", "", ""},
      {"", URL_BAD, "", "", "", ""},
      {"http://", URL_BAD, "", "", "", ""},
      {"host:1", URL_OK, "host", "1", "/", "host:1"},
      {"https://host:65535/", URL_OK, "host", "65535", "/", "host:65535"},
      {"host:", URL_BAD, "", "", "", ""},
      {"host:0", URL_BAD, "", "", "", ""},
      {"host:65536", URL_BAD, "", "", "", ""},
      {"host:123456", URL_BAD, "", "", "", ""},
      {"host:80x", URL_BAD, "", "", "", ""},
      {"user@host", URL_BAD, "", "", "", ""},
      {"host/a b", URL_BAD, "", "", "", ""},
      {"host/a\r\nInjected: 1", URL_BAD, "", "", "", ""},
      {"[::1", URL_BAD, "", "", "", ""},
      // Brackets hold an IPv6 address and nothing else: the resolver would
      // take these as IPv4 addresses or fail on them.
      {"[1]:80/", URL_BAD, "", "", "", ""},
      {"[127.0.0.1]/", URL_BAD, "", "", "", ""},
      {"[::1::2]/", URL_BAD, "", "", "", ""},
      {"[...]/", URL_BAD, "", "", "", ""},
      {"[fe80::1%eth0]/", URL_BAD, "", "", "", ""},
      {"[example.com]/", URL_BAD, "", "", "", ""},
      {"http://[::ffff:127.0.0.1]:8/", URL_OK, "::ffff:127.0.0.1", "8", "/",
       "[::ffff:127.0.0.1]:8"},
  };
  for (const url_case &c : cases) {
    // New for each row, so no part can be left over from the URL before.
    url_parts u;
    EXPECT_EQ(parse_url(c.url, &u), c.status) << c.url;
    // After a refusal the parts have no expected values here; the scheme of an unsupported URL is
    // checked on its own below the loop.
    if (c.status != URL_OK)
      continue;
    EXPECT_STREQ(u.host, c.host) << c.url;
    EXPECT_STREQ(u.port, c.port) << c.url;
    EXPECT_STREQ(u.path, c.path) << c.url;
    char host_header[300];
    url_host_header(&u, host_header, sizeof host_header);
    EXPECT_STREQ(host_header, c.host_header) << c.url;
  }
  // An unsupported scheme is refused but still stored, so that a message can name it. The ASSERT
  // comes first because scheme is worth reading only after this status.
  url_parts u;
  ASSERT_EQ(parse_url("ftp://x", &u), URL_UNSUPPORTED_SCHEME);
  EXPECT_STREQ(u.scheme, "ftp");
}

// Compares the complete request, so an added field, another order or a missing empty line at the
// end fails the test. Host carries the port because 8080 is not the default of http.
TEST(Request, IsOneGetWithHost) {
  url_parts u;
  ASSERT_EQ(parse_url("example.com:8080/p", &u), URL_OK);
  char out[4096];
  size_t n = http_format_request(&u, out, sizeof out);
  // The string is built from n and not up to a terminator, so a wrong returned length fails as
  // surely as wrong text.
  EXPECT_EQ(std::string(out, n), "GET /p HTTP/1.1\r\nHost: example.com:8080\r\n"
                                 "User-Agent: mirvo/0.1\r\nAccept: */*\r\n\r\n");
}

} // namespace
