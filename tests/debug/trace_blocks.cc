/*
 * Checks a debug trace by regenerating it: the text is split into pieces, and each dump is
 * compared with a fresh dump of the bytes it should cover. Fresh dumps pass through a scratch
 * file, whose stream is opened by one helper and read back and closed by another. Two running
 * offsets, one per direction, tie the dumps to the connection's bytes.
 */
#include "trace_blocks.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <unistd.h>

#include "dump.h"
#include "run_program.h"
#include "whole_file.h"

FILE *scratch_stream() {
  int fd = kit_test::scratch_file();
  FILE *f = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
  // When fdopen fails, the descriptor still belongs to this function; on success, fclose on the
  // stream closes it.
  if (!f && fd >= 0)
    close(fd);
  return f;
}

std::string scratch_contents(FILE *stream) {
  std::string out;
  // Writes through a duplicated descriptor move the shared file offset too, so reading must start
  // from a rewind.
  fflush(stream);
  rewind(stream);
  if (!kit_test::append_stream(stream, &out))
    out += "<scratch file unread>";
  fclose(stream);
  return out;
}

std::string dump_text(const char *title, const std::string &bytes, bool nohex) {
  // A scratch file rather than a memory stream, which not every C library
  // has.
  FILE *f = scratch_stream();
  if (!f)
    return "<no scratch file>";
  dump(title, f, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
       nohex ? 1 : 0);
  return scratch_contents(f);
}

bool split_trace(const std::string &trace, std::vector<trace_piece> *pieces) {
  // "=> Send header, 10 bytes (0xa)" yields "=> Send header" and "10". The hex count is matched
  // for form only; check_trace's text comparison catches a wrong value.
  static const std::regex title_re("^((?:<=|=>) [A-Za-z ]+), ([0-9]+) bytes \\(0x[0-9a-f]+\\)$");
  static const std::regex row_re("^[0-9a-f]{4,}: .*$");
  size_t pos = 0;
  pieces->clear();
  while (pos < trace.size()) {
    size_t eol = trace.find('\n', pos);
    std::string line = trace.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    // Stepping past the newline keeps it in the piece's text, which must equal a dump byte for
    // byte.
    size_t next = eol == std::string::npos ? trace.size() : eol + 1;
    std::smatch m;
    if (line.rfind("== Info: ", 0) == 0) {
      trace_piece p;
      p.info = true;
      p.title = line.substr(9);
      p.text = trace.substr(pos, next - pos);
      pieces->push_back(p);
    } else if (std::regex_match(line, m, title_re)) {
      trace_piece p;
      p.title = m[1];
      p.size = strtoul(m[2].str().c_str(), nullptr, 10);
      p.text = trace.substr(pos, next - pos);
      pieces->push_back(p);
    } else if (!pieces->empty() && !pieces->back().info && std::regex_match(line, row_re)) {
      // Rows extend the latest dump; one that comes first or right after an info line fails the
      // split.
      pieces->back().text += trace.substr(pos, next - pos);
    } else {
      return false;
    }
    pos = next;
  }
  return true;
}

std::string check_trace(const std::string &trace, const std::string &sent,
                        const std::string &received) {
  std::vector<trace_piece> pieces;
  if (!split_trace(trace, &pieces))
    return "trace has a line that is neither info, title nor row";
  size_t out = 0, in = 0;
  for (const trace_piece &p : pieces) {
    if (p.info)
      continue;
    bool is_out = p.title.rfind("=> ", 0) == 0;
    const std::string &stream = is_out ? sent : received;
    // A reference, so the addition below advances this direction's offset alone.
    size_t &at = is_out ? out : in;
    if (at + p.size > stream.size())
      return "block \"" + p.title + "\" goes past the bytes that went over the connection";
    // Dumped with the default nohex, so a trace with hex columns does not match.
    std::string expected = dump_text(p.title.c_str(), stream.substr(at, p.size));
    if (expected != p.text)
      return "block \"" + p.title + "\" at " + std::to_string(at) + " of " +
             std::to_string(p.size) + " bytes differs; it starts:\n" + p.text.substr(0, 300) +
             "\nexpected:\n" + expected.substr(0, 300);
    at += p.size;
  }
  // The loop proves only a matching prefix; untraced trailing bytes show up here.
  if (out != sent.size())
    return "sent bytes traced: " + std::to_string(out) + " of " + std::to_string(sent.size());
  if (in != received.size())
    return "received bytes traced: " + std::to_string(in) + " of " +
           std::to_string(received.size());
  return "";
}
