// A plain reference for `test`: the rules written out again as a recursive
// reader over a vector of strings that stops with an exception, integers
// compared as sign and digits, and file tests answered from the fixture
// table instead of the system. The fuzz target compares the evaluator with
// it.
#include "test_reference.h"

#include <cstring>
#include <unistd.h>

// The columns are name, kind, link target, mode, content, seconds, nanoseconds and present, which
// is filled in when the folder is made. The times of f, s and o differ by less than a second, to
// test the nanoseconds. The hard link h must come after s, since entries are made in table order;
// x is a dangling link.
fixture_entry fixture[] = {
    {".", 'd', nullptr, 0755, nullptr, 4000, 0, false},
    {"f", 'f', nullptr, 0644, "", 1000, 0, false},
    {"s", 'f', nullptr, 0600, "abc", 1000, 500, false},
    {"e", 'f', nullptr, 0755, "", 1000, 0, false},
    {"o", 'f', nullptr, 0644, "x", 999, 999999999, false},
    {"z", 'f', nullptr, 0000, "", 1, 0, false},
    {"u", 'f', nullptr, 04755, "", 2000, 0, false},
    {"g", 'f', nullptr, 02644, "", 2000, 0, false},
    {"d", 'd', nullptr, 0755, nullptr, 3000, 1, false},
    {"k", 'd', nullptr, 01777, nullptr, 3000, 0, false},
    {"p", 'p', nullptr, 0644, nullptr, 500, 0, false},
    {"q", 's', nullptr, 0755, nullptr, 600, 0, false},
    {"c", 'c', nullptr, 0666, nullptr, 700, 0, false},
    {"b", 'b', nullptr, 0660, nullptr, 800, 0, false},
    {"h", 'h', "s", 0, nullptr, 0, 0, false},
    {"l", 'l', "s", 0, nullptr, 0, 0, false},
    {"D", 'l', "d", 0, nullptr, 0, 0, false},
    {"x", 'l', "missing", 0, nullptr, 0, 0, false},
};
const size_t fixture_size = sizeof fixture / sizeof fixture[0];

namespace {

// Carries the diagnostic without the program name. Some messages end in a newline and some do not,
// and the fuzz target compares the text exactly.
struct syntax_error {
  std::string message;
};

struct file_facts {
  bool exists;
  const fixture_entry *entry; // the file itself, links and second names followed
};

// An entry that could not be made counts as a missing name.
const fixture_entry *find_entry(const std::string &name) {
  for (size_t i = 0; i < fixture_size; ++i)
    if (fixture[i].present && name == fixture[i].name)
      return &fixture[i];
  return nullptr;
}

std::string quoted(const std::string &word) {
  std::string out = "`";
  for (unsigned char c : word) {
    const char *escape = nullptr;
    switch (c) {
    case '\a':
      escape = "\\a";
      break;
    case '\b':
      escape = "\\b";
      break;
    case '\f':
      escape = "\\f";
      break;
    case '\n':
      escape = "\\n";
      break;
    case '\r':
      escape = "\\r";
      break;
    case '\t':
      escape = "\\t";
      break;
    case '\v':
      escape = "\\v";
      break;
    case '\\':
      escape = "\\\\";
      break;
    case '\'':
      escape = "\\'";
      break;
    }
    if (escape != nullptr) {
      out += escape;
    } else if (c >= 0x80 || (c >= 0x20 && c < 0x7f)) {
      out += static_cast<char>(c);
    } else {
      // Three octal digits, so 0x1b becomes \033 and 0x7f becomes \177.
      char octal[5] = {'\\', static_cast<char>('0' + (c >> 6)),
                       static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7)),
                       '\0'};
      out += octal;
    }
  }
  return out + "'";
}

// A whole decimal integer: its sign and its digits without leading zeros
// (zero has no digits and is never negative).
struct integer {
  bool negative;
  std::string digits;
};

// Comparing lengths first is right only because leading zeros are gone. For -12 and -5 the
// magnitude is 1, and the sign turns it into -1.
int compare(const integer &a, const integer &b) {
  if (a.negative != b.negative)
    return a.negative ? -1 : 1;
  int magnitude = 0;
  if (a.digits.size() != b.digits.size())
    magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
  else
    magnitude = a.digits.compare(b.digits) < 0 ? -1 : (a.digits == b.digits ? 0 : 1);
  return a.negative ? -magnitude : magnitude;
}

integer from_count(size_t n) {
  integer i{false, n == 0 ? "" : std::to_string(n)};
  return i;
}

// A cursor over the words, with the program name at index 0 and at on the next word to read. The
// methods for two, three and four words settle the short forms by position; expression() and
// primary() read the general grammar. Each moves at past what it read, and the callers check where
// it stopped. exact drops to false once an answer depends on a file outside the fixture.
struct reader {
  const std::vector<std::string> &w;
  size_t count;
  size_t at;
  bool exact;

  [[noreturn]] void fail(const std::string &message) { throw syntax_error{message}; }
  // Names the last word of the whole command, wherever reading stopped.
  [[noreturn]] void missing() { fail("missing argument after " + quoted(w[count - 1])); }
  bool is(size_t i, const char *text) const { return i < count && w[i] == text; }
  bool left() const { return at < count; }

  static bool dash_word(const std::string &s) { return s.size() == 2 && s[0] == '-'; }
  static bool unary_letter(const std::string &s) {
    // strchr would also find the terminating NUL, hence the check before it.
    return dash_word(s) && s[1] != '\0' && strchr("GLNOSabcdefghknoprstuwxz", s[1]) != nullptr;
  }
  static bool binary_word(const std::string &s) {
    for (const char *op :
         {"=", "!=", "-nt", "-ot", "-ef", "-eq", "-ne", "-lt", "-le", "-gt", "-ge"})
      if (s == op)
        return true;
    return false;
  }

  // Takes blanks, one optional sign, digits and blanks, and nothing else. " -007 " gives a
  // negative 7; "-0" loses its digits and its sign, so it equals "0"; a lone "+" fails.
  integer integer_word(const std::string &word) {
    size_t i = 0;
    while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
      ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
      negative = word[i++] == '-';
    size_t first = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9')
      ++i;
    std::string digits = word.substr(first, i - first);
    while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
      ++i;
    if (digits.empty() || i != word.size())
      fail("invalid integer " + quoted(word) + "\n");
    size_t nonzero = digits.find_first_not_of('0');
    digits = nonzero == std::string::npos ? "" : digits.substr(nonzero);
    return integer{negative && !digits.empty(), digits};
  }

  // What stat (follow) or lstat (!follow) would say of a name.
  file_facts facts(const std::string &name, bool follow) {
    if (name.find('/') != std::string::npos || name == "..") {
      // The table cannot answer for such a name. The result is then compared only if one side ends
      // with status 2.
      exact = false;
      return {false, nullptr};
    }
    const fixture_entry *e = find_entry(name);
    // D leads to d, and x to no entry at all. The loop ends because no link in the table points to
    // another link.
    while (e != nullptr && follow && (e->kind == 'l' || e->kind == 'h'))
      e = find_entry(e->target);
    if (e != nullptr && e->kind == 'h')
      e = find_entry(e->target); // a second name is the file itself, also for lstat
    return {e != nullptr, e};
  }

  // -1, 0 or 1 for seconds, then nanoseconds.
  static int mtime_order(const fixture_entry *a, const fixture_entry *b) {
    if (a->mtime_sec != b->mtime_sec)
      return a->mtime_sec < b->mtime_sec ? -1 : 1;
    if (a->mtime_nsec != b->mtime_nsec)
      return a->mtime_nsec < b->mtime_nsec ? -1 : 1;
    return 0;
  }

  // Expects at on the left operand, or on its -l. For `5 -gt -l abc`, op is 2, the -l at 3 moves
  // at on by one, r is the word at 4, and at ends at 5. An -l that is the last word is an ordinary
  // operand.
  bool binary(bool left_length) {
    if (left_length)
      ++at;
    size_t op = at + 1;
    bool right_length = op + 2 < count && w[op + 1] == "-l";
    if (right_length)
      ++at;
    const std::string &l = w[op - 1];
    const std::string &o = w[op];
    const std::string &r = w[right_length ? op + 2 : op + 1];
    at += 3;
    // Here an -l is stepped over and the strings themselves are compared, not their lengths.
    if (o == "=" || o == "!=")
      return (l == r) == (o == "=");
    if (o == "-nt" || o == "-ot" || o == "-ef") {
      if (left_length || right_length)
        fail(o + " does not accept -l\n");
      file_facts a = facts(l, true), b = facts(w[op + 1], true);
      if (o == "-ef")
        return a.exists && b.exists && a.entry == b.entry;
      // An existing file is newer than a missing one; two missing files are neither newer nor
      // older.
      if (o == "-nt")
        return a.exists && (!b.exists || mtime_order(a.entry, b.entry) > 0);
      return b.exists && (!a.exists || mtime_order(a.entry, b.entry) < 0);
    }
    // The left word is read first, so it is the one reported when both are invalid.
    integer x = left_length ? from_count(l.size()) : integer_word(l);
    integer y = right_length ? from_count(r.size()) : integer_word(r);
    int c = compare(x, y);
    if (o == "-eq")
      return c == 0;
    if (o == "-ne")
      return c != 0;
    if (o == "-lt")
      return c < 0;
    if (o == "-le")
      return c <= 0;
    if (o == "-gt")
      return c > 0;
    // The callers admit only words that binary_word() knows, so -ge is what remains.
    return c >= 0;
  }

  // bit is 4, 2 or 1 for read, write or execute. Root may read and write whatever the mode, but
  // needs some execute bit unless the entry is a folder. For other users the owner bits decide,
  // because the fixture belongs to the user running it.
  static bool may(const fixture_entry *e, int bit) {
    if (geteuid() == 0)
      return bit != 1 || (e->mode & 0111) != 0 || e->kind == 'd';
    return ((e->mode >> 6) & bit) != 0;
  }

  bool unary() {
    char letter = w[at][1];
    // The word is left unread, so `-N f` stops with at = 1 and ends as an extra argument error.
    if (letter == 'N' || letter == 'o')
      return false;
    ++at;
    if (!left())
      missing();
    const std::string &operand = w[at++];
    if (letter == 'n')
      return !operand.empty();
    if (letter == 'z')
      return operand.empty();
    if (letter == 't') {
      integer fd = integer_word(operand);
      // Numbers beyond int are answered here, since std::stoi would throw an exception that
      // test_reference() does not catch. With ten digits on both sides, comparing text is
      // comparing value.
      if (fd.negative || fd.digits.size() > 10 ||
          (fd.digits.size() == 10 && fd.digits > "2147483647"))
        return false;
      return isatty(fd.digits.empty() ? 0 : std::stoi(fd.digits)) != 0;
    }
    if (letter == 'h' || letter == 'L') {
      file_facts link = facts(operand, false);
      return link.exists && link.entry->kind == 'l';
    }
    file_facts f = facts(operand, true);
    if (!f.exists)
      return false;
    const fixture_entry *e = f.entry;
    switch (letter) {
    case 'f':
      return e->kind == 'f';
    case 'd':
      return e->kind == 'd';
    case 'p':
      return e->kind == 'p';
    case 'S':
      return e->kind == 's';
    case 'c':
      return e->kind == 'c';
    case 'b':
      return e->kind == 'b';
    case 'u':
      return (e->mode & 04000) != 0;
    case 'g':
      return (e->mode & 02000) != 0;
    case 'k':
      return (e->mode & 01000) != 0;
    case 's': // a folder always has a size
      return e->kind == 'd' || (e->content != nullptr && e->content[0] != '\0');
    case 'r':
      return may(e, 4);
    case 'w':
      return may(e, 2);
    case 'x':
      return may(e, 1);
    default: // a, e, O, G: every fixture file is ours
      return true;
    }
  }

  bool primary() {
    if (!left())
      missing();
    bool negated = false;
    while (w[at] == "!") {
      ++at;
      if (!left())
        missing();
      negated = !negated;
    }
    bool value;
    size_t rest = count - at;
    if (w[at] == "(") {
      ++at;
      if (!left())
        missing();
      // n becomes the number of words before the closing parenthesis, counted up to four: `( a = b
      // )` gives 3. If a fourth word is not followed by ")", n becomes the rest of the words, at
      // least five, and by_count() takes the general grammar. The first word inside is never taken
      // as the closing one.
      size_t n = 1;
      while (at + n < count && w[at + n] != ")" && n < 4)
        ++n;
      if (n == 4 && at + 4 < count && w[at + 4] != ")")
        n = count - at;
      value = by_count(n);
      if (!left())
        fail("')' expected\n");
      if (w[at] != ")")
        fail("')' expected, found " + w[at] + "\n");
      ++at;
    } else if (rest > 3 && w[at] == "-l" && binary_word(w[at + 2])) {
      value = binary(true);
    } else if (rest > 2 && binary_word(w[at + 1])) {
      value = binary(false);
    } else if (dash_word(w[at])) {
      if (!unary_letter(w[at]))
        fail(w[at] + ": unary operator expected\n");
      value = unary();
    } else {
      value = !w[at++].empty();
    }
    return value != negated;
  }

  bool expression() {
    if (!left())
      missing();
    bool any = false;
    for (;;) {
      bool all = true;
      for (;;) {
        // Called before the && so that a term is read, and its errors found, even when the result
        // is already settled; at would otherwise stay in front of it.
        bool p = primary();
        all = all && p;
        if (!is(at, "-a"))
          break;
        ++at;
      }
      // -a binds tighter than -o: all covers one run of -a terms, any the runs so far.
      any = any || all;
      if (!is(at, "-o"))
        return any;
      ++at;
    }
  }

  bool two() {
    if (w[at] == "!") {
      at += 2;
      return w[at - 1].empty();
    }
    if (dash_word(w[at])) {
      if (!unary_letter(w[at]))
        fail(w[at] + ": unary operator expected\n");
      return unary();
    }
    missing();
  }

  bool three() {
    // The operator in the middle wins over "!" and parentheses: `! = x` compares strings, and `( =
    // )` compares "(" with ")" and is false.
    if (binary_word(w[at + 1]))
      return binary(false);
    if (w[at] == "!") {
      ++at;
      return !two();
    }
    if (w[at] == "(" && w[at + 2] == ")") {
      at += 3;
      return !w[at - 2].empty();
    }
    if (w[at + 1] == "-a" || w[at + 1] == "-o")
      return expression();
    fail(w[at + 1] + ": binary operator expected\n");
  }

  bool four() {
    if (w[at] == "!") {
      ++at;
      return !three();
    }
    if (w[at] == "(" && w[at + 3] == ")") {
      ++at;
      bool value = two();
      ++at;
      return value;
    }
    // `-l abc -eq 3` also comes here, and primary() reads its -l.
    return expression();
  }

  // n picks the rule but does not limit it: expression() reads up to count, so the caller must
  // check at afterwards.
  bool by_count(size_t n) {
    switch (n) {
    case 1:
      return !w[at++].empty();
    case 2:
      return two();
    case 3:
      return three();
    case 4:
      return four();
    default:
      return expression();
    }
  }
};

} // namespace

// words must hold at least the program name, which is read before the count is checked. No further
// words means false, status 1.
reference_outcome test_reference(const std::vector<std::string> &words) {
  reader r{words, words.size(), 1, true};
  const std::string prefix = words[0] + ": ";
  if (r.count <= 1)
    return {1, "", true};
  try {
    bool value = r.by_count(r.count - 1);
    // A complete expression followed by more words is an error, not a result.
    if (r.at != r.count)
      r.fail("extra argument " + quoted(words[r.at]));
    return {value ? 0 : 1, "", r.exact};
  } catch (const syntax_error &e) {
    return {2, prefix + e.message, true};
  }
}
