// The token rules, one per row in priority order: the longest match wins,
// and of equally long matches the rule that stands first. The automaton is
// generated from this file at build time.
#include <cstddef>
#include <cstdint>

#include "fast_scan.h"
#include "filter.h"
#include "input.h"
#include "scanner.h"

#ifdef SRCSPLIT_TOKEN_HOOK
// Fuzzing checks the matches themselves, which the records only partly show.
#define TOKEN_SEEN(text, length) srcsplit_token_seen(text, length)
#else
#define TOKEN_SEEN(text, length) ((void)0)
#endif

// The helpers below take the positions by reference. Each is inlined into
// the automaton's function: a call left out of line would take the
// positions' addresses, and they would live in memory for the whole loop
// instead of in registers.
#define ROW_HELPER [[gnu::always_inline]] static inline

// The automaton works on local copies of the positions; they go back into
// the input state only around a refill.
ROW_HELPER bool refill(const unsigned char *&token, const unsigned char *&cursor,
                       const unsigned char *&marker, const unsigned char *&limit) {
  input.token = token;
  input.cursor = cursor;
  input.marker = marker;
  input.limit = limit;
  bool ended = input_fill();
  token = input.token;
  cursor = input.cursor;
  marker = input.marker;
  limit = input.limit;
  return !ended;
}

// Some rows match only the opening bytes of their pattern in the automaton
// (the whole pattern stands in the comment above the row); a helper called
// from the row's action takes the rest with a fast scan, refilling where the
// automaton would, and says whether the whole pattern matched. When it did
// not, the action falls back to the match that backing up would have found:
// the longest one of the other rows, which for these openings is one byte
// (or an "L" identifier).
#define POSITIONS tok, cur, mar, lim

// A refill from inside an action; p points into the match in progress and
// follows its bytes as they move. False at the end of input.
ROW_HELPER bool refill_at(const unsigned char *&p, const unsigned char *&tok,
                          const unsigned char *&cur, const unsigned char *&mar,
                          const unsigned char *&lim) {
  size_t at = static_cast<size_t>(p - tok);
  cur = p;
  bool more = refill(tok, cur, mar, lim);
  p = tok + at;
  return more;
}

// What failed scans have proved about the bytes after them, as offsets in
// the stream. An opening that nothing closes sends its scan to the end of
// input (or to a splice, for a literal); backing up then scans the same
// bytes again, and every later opening of the same kind would repeat the
// failed scan. These facts let such an opening fail at once, with the match
// a full scan would give, so every input is scanned in linear time.
struct scan_proofs {
  // No newline from here to the end of input.
  int64_t no_newline_from;
  // A comment body scanned from here, with no star pending, never closes.
  int64_t open_comment_from;
  // A literal body scanned from any offset in [from, to] fails at to; one
  // pair for each quote (0: apostrophe, 1: double quote).
  int64_t literal_from[2], literal_to[2];
};

static scan_proofs proofs;

static constexpr int64_t NOTHING_PROVED = INT64_MAX;

static void proofs_init() {
  proofs.no_newline_from = NOTHING_PROVED;
  proofs.open_comment_from = NOTHING_PROVED;
  proofs.literal_from[0] = proofs.literal_from[1] = NOTHING_PROVED;
  proofs.literal_to[0] = proofs.literal_to[1] = 0;
}

static inline int64_t stream_offset(const unsigned char *p) {
  return input.dropped + (p - input.buffer);
}

// A literal body scanned from start failed at end: so does every body of
// that quote scanned from between them. Returns the failure.
static bool literal_fails(int kind, int64_t start, const unsigned char *end) {
  proofs.literal_from[kind] = start;
  proofs.literal_to[kind] = stream_offset(end);
  return false;
}

// After "#": any bytes but a newline, then the newline.
ROW_HELPER bool line_rest(const unsigned char *&tok, const unsigned char *&cur,
                          const unsigned char *&mar, const unsigned char *&lim) {
  const int64_t start = stream_offset(cur);
  if (start >= proofs.no_newline_from)
    return false;
  const unsigned char *p = cur;
  for (;;) {
    p = scan_to_newline(p, lim);
    if (p < lim) {
      cur = p + 1;
      return true;
    }
    if (!refill_at(p, POSITIONS)) {
      proofs.no_newline_from = start;
      return false;
    }
  }
}

// After "/*": body units, then "*/". A "*" takes the byte after it as one
// unit unless that byte is "/", so the stars of a run pair up and a run
// before a "/" closes the comment only when its length is odd.
ROW_HELPER bool comment_rest(const unsigned char *&tok, const unsigned char *&cur,
                             const unsigned char *&mar, const unsigned char *&lim) {
  const int64_t start = stream_offset(cur);
  const unsigned char *p = cur;
  if (start >= proofs.open_comment_from) {
    // An earlier body scan passed this point and reached the end of input,
    // so everything up to there is buffered and held no closing that scan
    // could see. This scan can differ from it only while one of them has a
    // star pending, that is within the run of stars starting here: past
    // the first other byte both have none pending and go the same way.
    while (p < lim && *p == '*')
      ++p;
    if (p < lim && *p == '/' && (p - cur) % 2 == 1) {
      cur = p + 1;
      return true;
    }
    return false;
  }
  for (;;) {
    p = scan_to_star(p, lim);
    if (lim - p >= 2) {
      if (p[1] == '/') {
        cur = p + 2;
        return true;
      }
      p += 2;
    } else if (!refill_at(p, POSITIONS)) {
      proofs.open_comment_from = start;
      return false;
    }
  }
}

// After the opening quote of a string or character literal: units (an
// escape unit, or a byte other than backslash and the quote), then the
// quote; a character literal needs at least one unit.
ROW_HELPER bool literal_rest(unsigned char quote, bool needs_unit, const unsigned char *&tok,
                             const unsigned char *&cur, const unsigned char *&mar,
                             const unsigned char *&lim) {
  // A later opening quote inside a failed body was an escaped one there (an
  // unescaped one would have closed it), so its body starts where the
  // failed scan had no escape pending, and goes on as that scan did.
  const int kind = quote == '"';
  const int64_t start = stream_offset(cur);
  if (start >= proofs.literal_from[kind] && start <= proofs.literal_to[kind])
    return false;
  const size_t body = static_cast<size_t>(cur - tok);
  const unsigned char *p = cur;
  for (;;) {
    p = scan_to_either(p, lim, quote, '\\');
    if (p < lim && *p == quote) {
      if (needs_unit && static_cast<size_t>(p - tok) == body)
        return false;
      cur = p + 1;
      return true;
    }
    if (lim - p >= 2) {
      // A backslash before a newline is no escape unit, nor any other unit.
      if (p[1] == '\n')
        return literal_fails(kind, start, p);
      p += 2;
    } else if (!refill_at(p, POSITIONS)) {
      return literal_fails(kind, start, lim);
    }
  }
}

// After the first letter of an identifier: any letters and digits.
ROW_HELPER void identifier_rest(const unsigned char *&tok, const unsigned char *&cur,
                                const unsigned char *&mar, const unsigned char *&lim) {
  const unsigned char *p = cur;
  do
    p = scan_letters_digits(p);
  while (p == lim && refill_at(p, POSITIONS));
  cur = p;
}

// Each row names its token in one call; the filter decides what is written
// and keeps the cookie bookkeeping.
#define RECORD(name, text, end)                                                                    \
  filter_record("(" name " . \"", sizeof name + 4, text, static_cast<size_t>((end) - (text)))
#define LINE(name) filter_line(name "\n", sizeof name)
#define LAYOUT_RECORD(name, text, end)                                                             \
  filter_layout_record("(" name " . \"", sizeof name + 4, text,                                  \
                       static_cast<size_t>((end) - (text)))
#define LAYOUT_LINE(name) filter_layout_line(name "\n", sizeof name)
// An unclosed literal: "L" is an identifier of its own, a quote a lone byte.
#define NOT_LITERAL()                                                                              \
  do {                                                                                             \
    cur = tok + 1;                                                                                 \
    if (*tok == 'L')                                                                               \
      RECORD("id", tok, cur);                                                                      \
    else                                                                                           \
      filter_unrecognised(*tok);                                                                   \
  } while (0)

int yylex() {
  const unsigned char *cur = input.cursor;
  const unsigned char *mar = input.marker;
  const unsigned char *lim = input.limit;
  const unsigned char *tok = cur;
  proofs_init();
  for (;;) {
    // Every action ends in continue, so here [tok, cur) is the last match.
    if (cur != tok)
      TOKEN_SEEN(tok, static_cast<size_t>(cur - tok));
    tok = cur;
    // One space before a byte that can neither extend blank space nor make
    // it part of a line end is a whole blank-space match: most tokens are
    // separated so, and this spares the automaton a round.
    if (*cur == ' ' && !may_extend_blank(cur[1])) {
      ++cur;
      TOKEN_SEEN(tok, 1);
      tok = cur;
    }
    /*!re2c
      re2c:api:style = free-form;
      re2c:define:YYCTYPE = "unsigned char";
      re2c:define:YYCURSOR = cur;
      re2c:define:YYMARKER = mar;
      re2c:define:YYLIMIT = lim;
      re2c:define:YYFILL = "refill(tok, cur, mar, lim)";
      re2c:eof = 0;

      blank = [ \t\v\f];
      digit = [0-9];
      odigit = [0-7];
      hdigit = [0-9a-fA-F];
      letter = [A-Za-z_];
      isuf = [uUlL] | "ll" | "LL" | "lL" | "Ll";
      fsuf = [fFlL];
      exp = [eE] [+-]? digit+;
      esc = "\\" [^\n];

      $ {
        input.token = tok;
        input.cursor = cur;
        input.marker = mar;
        input.limit = lim;
        return 0;
      }

      // "/*" ([^*] | "*" [^/])* "*/"
      "/*" {
        if (comment_rest(POSITIONS)) {
          LAYOUT_RECORD("comment", tok, cur);
          continue;
        }
        cur = tok + 1;
        LINE("slash");
        continue;
      }
      (blank | "\\\n")+                       { continue; }
      blank* "\n" (blank | "\n")*             { LAYOUT_LINE("eol"); continue; }
      // "#" [^\n]* "\n"
      "#" {
        if (line_rest(POSITIONS)) {
          LINE("hash");
        } else {
          cur = tok + 1;
          filter_unrecognised(*tok);
        }
        continue;
      }
      // letter (letter | digit)*
      letter { identifier_rest(POSITIONS); RECORD("id", tok, cur); continue; }
      "0" [xX] hdigit+ isuf?                  { RECORD("int_hex", tok + 2, cur); continue; }
      "0" odigit+ isuf?                       { RECORD("int_oct", tok + 1, cur); continue; }
      digit+ isuf?                            { RECORD("int_dec", tok, cur); continue; }
      // "L"? "'" (esc | [^\\'])+ "'"
      "L"? "'" {
        if (!literal_rest('\'', true, POSITIONS)) {
          NOT_LITERAL();
          continue;
        }
        RECORD("char", tok, cur);
        continue;
      }
      ( digit+ exp
      | digit* "." digit+ exp?
      | digit+ "." digit* exp? ) fsuf?        { RECORD("flo_dec", tok, cur); continue; }
      // "L"? "\"" (esc | [^\\"])* "\""
      "L"? "\"" {
        if (!literal_rest('"', false, POSITIONS)) {
          NOT_LITERAL();
          continue;
        }
        filter_literal(tok, static_cast<size_t>(cur - tok));
        continue;
      }

      "..."   { LINE("ellipsis"); continue; }
      ">>="   { LINE("shift_right_assign"); continue; }
      "<<="   { LINE("shift_left_assign"); continue; }
      "+="    { LINE("add_assign"); continue; }
      "-="    { LINE("sub_assign"); continue; }
      "*="    { LINE("mul-assign"); continue; }
      "/="    { LINE("div_assign"); continue; }
      "%="    { LINE("mod_assign"); continue; }
      "&="    { LINE("logand_assign"); continue; }
      "^="    { LINE("logxor_assign"); continue; }
      "|="    { LINE("logior_assign"); continue; }
      ">>"    { LINE("right_shift"); continue; }
      "<<"    { LINE("left_shift"); continue; }
      "++"    { LINE("inc"); continue; }
      "--"    { LINE("dec"); continue; }
      "->"    { LINE("ptr"); continue; }
      "&&"    { LINE("and"); continue; }
      "||"    { LINE("or"); continue; }
      "<="    { LINE("le"); continue; }
      ">="    { LINE("ge"); continue; }
      "=="    { LINE("eq"); continue; }
      "!="    { LINE("ne"); continue; }
      "{" | "<%"  { filter_brace_open(); continue; }
      "}" | "%>"  { filter_brace_close(); continue; }
      "[" | "<:"  { LINE("bracket_open"); continue; }
      "]" | ":>"  { LINE("bracket_close"); continue; }
      ";"     { LINE("semicolon"); continue; }
      ","     { LINE("comma"); continue; }
      ":"     { LINE("colon"); continue; }
      "="     { LINE("assign"); continue; }
      "("     { LINE("paren_open"); continue; }
      ")"     { LINE("paren_close"); continue; }
      "."     { LINE("dot"); continue; }
      "&"     { LINE("amp"); continue; }
      "!"     { LINE("bang"); continue; }
      "~"     { LINE("tilde"); continue; }
      "-"     { LINE("minus"); continue; }
      "+"     { LINE("plus"); continue; }
      "*"     { LINE("star"); continue; }
      "/"     { LINE("slash"); continue; }
      "%"     { LINE("percent"); continue; }
      "<"     { LINE("lt"); continue; }
      ">"     { LINE("gt"); continue; }
      "^"     { LINE("caret"); continue; }
      "|"     { LINE("pipe"); continue; }
      "?"     { LINE("question"); continue; }

      "^" (blank | "\n")* "^"  { filter_cookie(); continue; }

      [^\n] { filter_unrecognised(*tok); continue; }
    */
  }
}
