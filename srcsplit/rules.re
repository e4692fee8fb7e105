// The token rules, one per row in priority order: the longest match wins,
// and of equally long matches the rule that stands first. The automaton is
// generated from this file at build time.
#include <stddef.h>

#include "filter.h"
#include "input.h"
#include "output.h"
#include "scanner.h"

#ifdef SRCSPLIT_TOKEN_HOOK
// Fuzzing checks the matches themselves, which the records only partly show.
#define TOKEN_SEEN(text, length) srcsplit_token_seen(text, length)
#else
#define TOKEN_SEEN(text, length) ((void)0)
#endif

// The automaton works on local copies of the positions; they go back into
// the input state only around a refill.
static inline bool refill(const unsigned char *&token, const unsigned char *&cursor,
                          const unsigned char *&marker, const unsigned char *&limit) {
  input.token = token;
  input.cursor = cursor;
  input.marker = marker;
  input.limit = limit;
  int ended = input_fill();
  token = input.token;
  cursor = input.cursor;
  marker = input.marker;
  limit = input.limit;
  return ended == 0;
}

#define NAMED(name, text, end)                                                                     \
  output_record(name, sizeof name - 1, text, (size_t)((end) - (text)))
#define LINE(name) output_line(name, sizeof name - 1)
#define PUNCT(name)                                                                                \
  do {                                                                                             \
    LINE(name);                                                                                    \
    cookie_was_last = 0;                                                                           \
  } while (0)

int yylex() {
  const unsigned char *cur = input.cursor;
  const unsigned char *mar = input.marker;
  const unsigned char *lim = input.limit;
  const unsigned char *tok = cur;
  for (;;) {
    // Every action ends in continue, so here [tok, cur) is the last match.
    if (cur != tok)
      TOKEN_SEEN(tok, (size_t)(cur - tok));
    tok = cur;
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

      "/*" ([^*] | "*" [^/])* "*/"            { NAMED("comment", tok, cur); continue; }
      (blank | "\\\n")+                       { continue; }
      blank* "\n" (blank | "\n")*             { LINE("eol"); continue; }
      "#" [^\n]* "\n"                         { LINE("hash"); cookie_was_last = 0; continue; }
      letter (letter | digit)*                { NAMED("id", tok, cur); cookie_was_last = 0; continue; }
      "0" [xX] hdigit+ isuf?                  { NAMED("int_hex", tok + 2, cur); cookie_was_last = 0; continue; }
      "0" odigit+ isuf?                       { NAMED("int_oct", tok + 1, cur); cookie_was_last = 0; continue; }
      digit+ isuf?                            { NAMED("int_dec", tok, cur); cookie_was_last = 0; continue; }
      "L"? "'" (esc | [^\\'])+ "'"            { NAMED("char", tok, cur); cookie_was_last = 0; continue; }
      ( digit+ exp
      | digit* "." digit+ exp?
      | digit+ "." digit* exp? ) fsuf?        { NAMED("flo_dec", tok, cur); cookie_was_last = 0; continue; }
      "L"? "\"" (esc | [^\\"])* "\""          { output_line((const char *)tok, (size_t)(cur - tok)); cookie_was_last = 0; continue; }

      "..."   { PUNCT("ellipsis"); continue; }
      ">>="   { PUNCT("shift_right_assign"); continue; }
      "<<="   { PUNCT("shift_left_assign"); continue; }
      "+="    { PUNCT("add_assign"); continue; }
      "-="    { PUNCT("sub_assign"); continue; }
      "*="    { PUNCT("mul-assign"); continue; }
      "/="    { PUNCT("div_assign"); continue; }
      "%="    { PUNCT("mod_assign"); continue; }
      "&="    { PUNCT("logand_assign"); continue; }
      "^="    { PUNCT("logxor_assign"); continue; }
      "|="    { PUNCT("logior_assign"); continue; }
      ">>"    { PUNCT("right_shift"); continue; }
      "<<"    { PUNCT("left_shift"); continue; }
      "++"    { PUNCT("inc"); continue; }
      "--"    { PUNCT("dec"); continue; }
      "->"    { PUNCT("ptr"); continue; }
      "&&"    { PUNCT("and"); continue; }
      "||"    { PUNCT("or"); continue; }
      "<="    { PUNCT("le"); continue; }
      ">="    { PUNCT("ge"); continue; }
      "=="    { PUNCT("eq"); continue; }
      "!="    { PUNCT("ne"); continue; }
      "{" | "<%" {
        LINE("brace_open");
        filter_after_brace_open();
        cookie_was_last = 0;
        continue;
      }
      "}" | "%>" {
        LINE("brace_close");
        filter_after_brace_close();
        cookie_was_last = 0;
        continue;
      }
      "[" | "<:"  { PUNCT("bracket_open"); continue; }
      "]" | ":>"  { PUNCT("bracket_close"); continue; }
      ";"     { PUNCT("semicolon"); continue; }
      ","     { PUNCT("comma"); continue; }
      ":"     { PUNCT("colon"); continue; }
      "="     { PUNCT("assign"); continue; }
      "("     { PUNCT("paren_open"); continue; }
      ")"     { PUNCT("paren_close"); continue; }
      "."     { PUNCT("dot"); continue; }
      "&"     { PUNCT("amp"); continue; }
      "!"     { PUNCT("bang"); continue; }
      "~"     { PUNCT("tilde"); continue; }
      "-"     { PUNCT("minus"); continue; }
      "+"     { PUNCT("plus"); continue; }
      "*"     { PUNCT("star"); continue; }
      "/"     { PUNCT("slash"); continue; }
      "%"     { PUNCT("percent"); continue; }
      "<"     { PUNCT("lt"); continue; }
      ">"     { PUNCT("gt"); continue; }
      "^"     { PUNCT("caret"); continue; }
      "|"     { PUNCT("pipe"); continue; }
      "?"     { PUNCT("question"); continue; }

      "^" (blank | "\n")* "^" {
        filter_cookie();
        cookie_was_last = 1;
        continue;
      }

      [^\n] { output_report(*tok); cookie_was_last = 0; continue; }
    */
  }
}
