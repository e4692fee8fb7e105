// The documentation-cookie filter: which token lines "--filter-snarfage"
// lets through.
#include <gtest/gtest.h>

#include "srcsplit_run.h"

using srcsplit_test::lines;
using srcsplit_test::rec;
using srcsplit_test::run;

namespace {

// Holds both kinds of region: one on a single line between two cookies, and one opened by a cookie
// and brace that runs over a line end to a cookie and closing brace.
const std::string worked_example = "int x; ^^ alpha 1 ^^ int y;\n"
                                   "^^ { beta \"doc\"\n"
                                   "^^ gamma 2 ^^ } z;\n";

TEST(CookieFilter, WorkedExampleFiltered) {
  auto r = run(worked_example, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The region of alpha ends at the next cookie, so "int y;" and its line end are dropped. The
  // second region starts with "^^ {"; its line end is kept, and the cookie before gamma does not
  // close it because no closing brace follows. "^^ }" does, so z and the rest are dropped.
  EXPECT_EQ(r.out, "snarf_cookie\n" + rec("id", "alpha") + rec("int_dec", "1") +
                       "snarf_cookie\n"
                       "snarf_cookie\n"
                       "brace_open\n" +
                       rec("id", "beta") +
                       "\"doc\"\n"
                       "eol\n"
                       "snarf_cookie\n" +
                       rec("id", "gamma") + rec("int_dec", "2") +
                       "snarf_cookie\n"
                       "brace_close\n");
}

// Same input as the test above with the filter off. Of the 24 tokens here the filter keeps 14; it
// drops "int x ;", "int y ;" with its line end, and "z ;" with its line end.
TEST(CookieFilter, WorkedExampleUnfilteredWritesEveryToken) {
  auto r = run(worked_example);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, rec("id", "int") + rec("id", "x") + "semicolon\n" + "snarf_cookie\n" +
                       rec("id", "alpha") + rec("int_dec", "1") + "snarf_cookie\n" +
                       rec("id", "int") + rec("id", "y") + "semicolon\neol\n" +
                       "snarf_cookie\nbrace_open\n" + rec("id", "beta") + "\"doc\"\neol\n" +
                       "snarf_cookie\n" + rec("id", "gamma") + rec("int_dec", "2") +
                       "snarf_cookie\nbrace_close\n" + rec("id", "z") + "semicolon\neol\n");
}

struct filter_case {
  const char *what;
  std::string input;
  std::string out;
  std::string err;
};

// Lets a failure name the case by its description. It has to stay in the namespace of filter_case
// for GoogleTest to find it.
void PrintTo(const filter_case &c, std::ostream *os) {
  *os << c.what;
}

class CookieFilterCases : public ::testing::TestWithParam<filter_case> {};

// Standard error is compared exactly as well, so a case with an empty err also claims that nothing
// is reported.
TEST_P(CookieFilterCases, WritesOnlyTheMarkedTokens) {
  const filter_case &c = GetParam();
  auto r = run(c.input, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

// The token after an opening cookie picks the kind of region, with comments and line ends passed
// over. A brace means the region ends only at a closing brace that follows a cookie in the same
// way; anything else means it ends at the next cookie. In "x ^^ { a ^^ b } c ^^ }" the b stands
// between cookie and brace, so the first brace is ordinary and the region goes on through c.
// Tokens of a region still open at the end of input are written all the same.
const filter_case cases[] = {
    {"two cookies close at once", "^^ ^^ x", lines({"snarf_cookie", "snarf_cookie"}), ""},
    {"nothing before the first cookie", "a 1 \"s\" { }", "", ""},
    {"comment still counts as directly after", "^^ /* c */ { a ^^ } b",
     "snarf_cookie\n" + rec("comment", "/* c */") + "brace_open\n" + rec("id", "a") +
         "snarf_cookie\nbrace_close\n",
     ""},
    {"line end still counts as directly after", "^^\n{ a ^^\n} b",
     "snarf_cookie\neol\nbrace_open\n" + rec("id", "a") + "snarf_cookie\neol\nbrace_close\n", ""},
    {"identifier before the brace keeps it single", "^^ x { a ^^ }",
     "snarf_cookie\n" + rec("id", "x") + "brace_open\n" + rec("id", "a") + "snarf_cookie\n", ""},
    {"inner brace is ordinary", "^^ { a } b ^^ c ^^ } d",
     "snarf_cookie\nbrace_open\n" + rec("id", "a") + "brace_close\n" + rec("id", "b") +
         "snarf_cookie\n" + rec("id", "c") + "snarf_cookie\nbrace_close\n",
     ""},
    {"closing brace needs an inner cookie", "^^ { } x ^^ } y",
     "snarf_cookie\nbrace_open\nbrace_close\n" + rec("id", "x") + "snarf_cookie\nbrace_close\n",
     ""},
    {"closing brace after an inner cookie needs the cookie directly before",
     "x ^^ { a ^^ b } c ^^ }",
     "snarf_cookie\nbrace_open\n" + rec("id", "a") + "snarf_cookie\n" + rec("id", "b") +
         "brace_close\n" + rec("id", "c") + "snarf_cookie\nbrace_close\n",
     ""},
    {"preprocessor line inside", "^^ {\n#define Q\n^^ } e",
     lines({"snarf_cookie", "brace_open", "eol", "hash", "snarf_cookie", "brace_close"}), ""},
    {"digraph braces", "^^ <% a ^^ %> b",
     "snarf_cookie\nbrace_open\n" + rec("id", "a") + "snarf_cookie\nbrace_close\n", ""},
    {"cookies inside comment and string do not count", "/* ^^ */ x ^^ \"^^\" ^^ y",
     "snarf_cookie\n\"^^\"\nsnarf_cookie\n", ""},
    {"reports go out in every state", "$ ^^ $ ^^ $", lines({"snarf_cookie", "snarf_cookie"}),
     "*$*$*$"},
    {"region open at the end", "^^ { a ^^ b",
     "snarf_cookie\nbrace_open\n" + rec("id", "a") + "snarf_cookie\n" + rec("id", "b"), ""},
    {"second region after a multi-line one", "^^ { ^^ } x ^^ y ^^ z",
     "snarf_cookie\nbrace_open\nsnarf_cookie\nbrace_close\nsnarf_cookie\n" + rec("id", "y") +
         "snarf_cookie\n",
     ""},
};
// No naming function is given, so the tests are numbered from 0 in table order; the description
// appears as the parameter.
INSTANTIATE_TEST_SUITE_P(Regions, CookieFilterCases, ::testing::ValuesIn(cases));

// With the filter on, the region would end at "^^ }" and b would be dropped; here b is written
// too.
TEST(CookieFilter, WithoutTheOptionBracesChangeNothing) {
  auto r = run("^^ { a } ^^ } b");
  EXPECT_EQ(r.out, "snarf_cookie\nbrace_open\n" + rec("id", "a") +
                       "brace_close\nsnarf_cookie\nbrace_close\n" + rec("id", "b"));
}

} // namespace
