// A plain reference for srcsplit: every rule as one whole pattern, matched
// by the automaton alone over the whole input held in memory, and the
// cookie filter written out again. The fuzz target compares the real
// scanner, with its fast scans and refills, against it.
#include "srcsplit_reference.h"

namespace {

struct reference_state {
  bool filter;
  bool print;
  int state; // 0 outside, 1 multi-line, 2 multi-line after a cookie, 3 cookie
  bool cookie_was_last;
  std::string *out;
  std::string *err;
};

void named(reference_state &s, const char *name, const unsigned char *text,
           const unsigned char *end) {
  if (s.print)
    *s.out += std::string("(") + name + " . \"" + std::string((const char *)text, end - text) +
              "\")\n";
}

void line(reference_state &s, const std::string &text) {
  if (s.print)
    *s.out += text + "\n";
}

void punct(reference_state &s, const char *name) {
  line(s, name);
  s.cookie_was_last = false;
}

void cookie(reference_state &s) {
  if (!s.filter) {
    line(s, "snarf_cookie");
  } else if (s.state == 0) {
    s.state = 3;
    s.print = true;
    line(s, "snarf_cookie");
  } else if (s.state == 3) {
    s.state = 0;
    line(s, "snarf_cookie");
    s.print = false;
  } else {
    s.state = 2;
    line(s, "snarf_cookie");
  }
  s.cookie_was_last = true;
}

} // namespace

void srcsplit_reference(const unsigned char *data, size_t size, bool filter, std::string &out,
                        std::string &err) {
  std::string copy((const char *)data, size);
  const unsigned char *cur = (const unsigned char *)copy.c_str();
  const unsigned char *lim = cur + size, *mar = cur;
  reference_state s{filter, !filter, 0, false, &out, &err};
  for (;;) {
    const unsigned char *tok = cur;
    /*!re2c
      re2c:api:style = free-form;
      re2c:define:YYCTYPE = "unsigned char";
      re2c:define:YYCURSOR = cur;
      re2c:define:YYMARKER = mar;
      re2c:define:YYLIMIT = lim;
      re2c:define:YYFILL = "false";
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

      $ { return; }

      "/*" ([^*] | "*" [^/])* "*/"            { named(s, "comment", tok, cur); continue; }
      (blank | "\\\n")+                       { continue; }
      blank* "\n" (blank | "\n")*             { line(s, "eol"); continue; }
      "#" [^\n]* "\n"                         { punct(s, "hash"); continue; }
      letter (letter | digit)*                { named(s, "id", tok, cur); s.cookie_was_last = false; continue; }
      "0" [xX] hdigit+ isuf?                  { named(s, "int_hex", tok + 2, cur); s.cookie_was_last = false; continue; }
      "0" odigit+ isuf?                       { named(s, "int_oct", tok + 1, cur); s.cookie_was_last = false; continue; }
      digit+ isuf?                            { named(s, "int_dec", tok, cur); s.cookie_was_last = false; continue; }
      "L"? "'" (esc | [^\\'])+ "'"            { named(s, "char", tok, cur); s.cookie_was_last = false; continue; }
      ( digit+ exp
      | digit* "." digit+ exp?
      | digit+ "." digit* exp? ) fsuf?        { named(s, "flo_dec", tok, cur); s.cookie_was_last = false; continue; }
      "L"? "\"" (esc | [^\\"])* "\""          { line(s, std::string((const char *)tok, cur - tok)); s.cookie_was_last = false; continue; }

      "..."   { punct(s, "ellipsis"); continue; }
      ">>="   { punct(s, "shift_right_assign"); continue; }
      "<<="   { punct(s, "shift_left_assign"); continue; }
      "+="    { punct(s, "add_assign"); continue; }
      "-="    { punct(s, "sub_assign"); continue; }
      "*="    { punct(s, "mul-assign"); continue; }
      "/="    { punct(s, "div_assign"); continue; }
      "%="    { punct(s, "mod_assign"); continue; }
      "&="    { punct(s, "logand_assign"); continue; }
      "^="    { punct(s, "logxor_assign"); continue; }
      "|="    { punct(s, "logior_assign"); continue; }
      ">>"    { punct(s, "right_shift"); continue; }
      "<<"    { punct(s, "left_shift"); continue; }
      "++"    { punct(s, "inc"); continue; }
      "--"    { punct(s, "dec"); continue; }
      "->"    { punct(s, "ptr"); continue; }
      "&&"    { punct(s, "and"); continue; }
      "||"    { punct(s, "or"); continue; }
      "<="    { punct(s, "le"); continue; }
      ">="    { punct(s, "ge"); continue; }
      "=="    { punct(s, "eq"); continue; }
      "!="    { punct(s, "ne"); continue; }
      "{" | "<%" {
        line(s, "brace_open");
        if (s.filter && s.state == 3 && s.cookie_was_last)
          s.state = 1;
        s.cookie_was_last = false;
        continue;
      }
      "}" | "%>" {
        line(s, "brace_close");
        if (s.filter && s.state == 2 && s.cookie_was_last) {
          s.state = 0;
          s.print = false;
        }
        s.cookie_was_last = false;
        continue;
      }
      "[" | "<:"  { punct(s, "bracket_open"); continue; }
      "]" | ":>"  { punct(s, "bracket_close"); continue; }
      ";"     { punct(s, "semicolon"); continue; }
      ","     { punct(s, "comma"); continue; }
      ":"     { punct(s, "colon"); continue; }
      "="     { punct(s, "assign"); continue; }
      "("     { punct(s, "paren_open"); continue; }
      ")"     { punct(s, "paren_close"); continue; }
      "."     { punct(s, "dot"); continue; }
      "&"     { punct(s, "amp"); continue; }
      "!"     { punct(s, "bang"); continue; }
      "~"     { punct(s, "tilde"); continue; }
      "-"     { punct(s, "minus"); continue; }
      "+"     { punct(s, "plus"); continue; }
      "*"     { punct(s, "star"); continue; }
      "/"     { punct(s, "slash"); continue; }
      "%"     { punct(s, "percent"); continue; }
      "<"     { punct(s, "lt"); continue; }
      ">"     { punct(s, "gt"); continue; }
      "^"     { punct(s, "caret"); continue; }
      "|"     { punct(s, "pipe"); continue; }
      "?"     { punct(s, "question"); continue; }

      "^" (blank | "\n")* "^" { cookie(s); continue; }

      [^\n] { err += '*'; err += (char)*tok; s.cookie_was_last = false; continue; }
    */
  }
}
