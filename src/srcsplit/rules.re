// The token rules, one per row in priority order: the longest match wins,
// and of equally long matches the rule that stands first. The automaton is
// generated from this file at build time; the refill, the scans that take
// the rest of the long rows and what failed scans proved are in
// row_helpers.h.
#include <cstddef>
#include <cstdint>

#include "filter.h"
#include "input.h"
#include "row_helpers.h"
#include "scanner.h"

#ifdef SRCSPLIT_TOKEN_HOOK
// Fuzzing checks the matches themselves, which the records only partly show.
#define TOKEN_SEEN(text, length) srcsplit_token_seen(text, length)
#else
#define TOKEN_SEEN(text, length) ((void)0)
#endif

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
      // The hyphen is the token's name as written, unlike its neighbours'.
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
