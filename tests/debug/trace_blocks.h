// Reads a debug trace back into its pieces and checks them against the
// bytes that really went over the connection.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct trace_piece {
  bool info = false;
  std::string title; // "<= Recv data" and the like; for info, the text after "== Info: "
  size_t size = 0;
  std::string text; // the whole piece as written: title line and rows
};

// Splits a trace into info lines and titled dumps. False if a line fits
// neither.
bool split_trace(const std::string &trace, std::vector<trace_piece> *pieces);

// A stream on a scratch file of kit_test::scratch_file's, or null.
FILE *scratch_stream();

// Everything the scratch stream holds; closes it.
std::string scratch_contents(FILE *stream);

// The dump of bytes, as the program's own dump writes it to a stream.
std::string dump_text(const char *title, const std::string &bytes, bool nohex = true);

// Checks that the trace's blocks are consecutive slices of sent (for "=>")
// and received (for "<=") that cover both exactly, each written exactly as
// its dump. Returns an empty string, or what is wrong.
std::string check_trace(const std::string &trace, const std::string &sent,
                        const std::string &received);
