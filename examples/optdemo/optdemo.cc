// A host that embeds the interpreter: parses its command line into an
// option table, exports it with argbridge and shows what Scheme now sees.
#include "argbridge.h"
#include "binary_streams.h"
#include "halvo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The values index both names and descs, so a new option needs an enumerator before OPTION_COUNT,
// a name at the same position, settings in fill_defaults and a branch in parse.
enum option_index { VERBOSE, OUTPUT, JOBS, INCLUDE, COLOR, RETRIES, EVAL, HELP, OPTION_COUNT };

constexpr uint32_t type_bits(unsigned type) {
  return type << ARGBRIDGE_ARG_TYPE_SHIFT;
}
constexpr uint32_t set_on_command_line = 0x1;
constexpr uint32_t not_exported = 0x200000; // the host's own options

const char *const names[OPTION_COUNT] = {"verbose", "output",  "jobs", "include",
                                         "color",   "retries", "eval", "help"};

option_desc descs[OPTION_COUNT];
option_set options;
// Allocated by fill_defaults, filled by parse and freed at the end of main; descs[INCLUDE] points
// to it only once a directory was given.
stacked_arg_list *includes;

void usage(FILE *to) {
  fputs("usage: optdemo [-v|--verbose]... [-o|--output FILE] [-j|--jobs N]\n"
        "               [-I|--include DIR]... [--color|--no-color] [--retries N]\n"
        "               [-e|--eval EXPRESSION]\n",
        to);
}

[[noreturn]] void fail(const char *message, const char *word) {
  fprintf(stderr, "optdemo: %s %s\n", message, word);
  usage(stderr);
  exit(2);
}

// Must run before parse: it gives every option the limit that occur checks and allocates the list
// that parse appends to.
void fill_defaults(int argc) {
  for (int i = 0; i < OPTION_COUNT; i++) {
    descs[i].name = names[i];
    descs[i].max_count = 1;
  }
  descs[VERBOSE].max_count = 10;
  descs[OUTPUT].state_flags = type_bits(ARGBRIDGE_ARG_TEXT);
  descs[JOBS].state_flags = type_bits(ARGBRIDGE_ARG_NUMBER);
  descs[JOBS].arg_value.number = 1;
  descs[INCLUDE].max_count = 100;
  descs[INCLUDE].state_flags = type_bits(ARGBRIDGE_ARG_TEXT) | ARGBRIDGE_STACKED_BIT;
  descs[COLOR].state_flags = type_bits(ARGBRIDGE_ARG_TRUTH);
  descs[COLOR].arg_value.number = 1;
  descs[RETRIES].state_flags = type_bits(ARGBRIDGE_ARG_NONZERO);
  descs[EVAL].state_flags = type_bits(ARGBRIDGE_ARG_TEXT) | not_exported;
  descs[HELP].state_flags = not_exported;
  // At most one entry per word of the command line.
  includes = static_cast<stacked_arg_list *>(
      calloc(1, sizeof(stacked_arg_list) + static_cast<size_t>(argc) * sizeof(const char *)));
  if (includes == nullptr) {
    fputs("optdemo: memory exhausted\n", stderr);
    exit(2);
  }
  options.descriptors = descs;
  options.descriptor_count = OPTION_COUNT;
}

// The count is tested before it goes up, so max_count occurrences pass and the next one ends the
// program: --verbose is accepted ten times and refused the eleventh.
void occur(option_index which, const char *word) {
  option_desc &d = descs[which];
  if (d.occurrence_count >= d.max_count)
    fail("too many times:", word);
  d.occurrence_count++;
  d.state_flags |= set_on_command_line;
}

long number_argument(const char *word, const char *text) {
  char *end = nullptr;
  // A successful strtol leaves errno alone, so an old value would look like a range error.
  errno = 0;
  long n = strtol(text, &end, 10);
  // The number must reach the end of the text: "12" passes, "12x" stops at the x, and the empty
  // value of "--jobs=" converts nothing, which leaves end equal to text.
  if (errno != 0 || end == text || *end != '\0')
    fail("not a number for", word);
  return n;
}

// Matches "--long", "--long=VALUE", "-s" and "-sVALUE"; the value may also be
// the next word. Returns null when WORD is not this option.
const char *match(const char *word, const char *long_name, const char *short_name, bool takes_value,
                  int *i, int argc, char **argv, bool *matched) {
  size_t n = strlen(long_name);
  const char *rest = nullptr;
  bool attached = false; // the value is part of WORD, even when empty
  // The character after the name decides: "--jobs" and "--jobs=4" match, "--jobsx" does not, and
  // "--verbose=2" does not either because a flag takes no value.
  if (strncmp(word, long_name, n) == 0 && (word[n] == '\0' || (takes_value && word[n] == '='))) {
    attached = word[n] == '=';
    rest = attached ? word + n + 1 : word + n;
  } else if (short_name != nullptr && strncmp(word, short_name, 2) == 0 &&
             (word[2] == '\0' || takes_value)) {
    attached = word[2] != '\0';
    rest = word + 2;
  }
  *matched = rest != nullptr;
  // Null stands both for no match and for a matched option without a value, so the caller has to
  // look at *matched.
  if (rest == nullptr || !takes_value)
    return nullptr;
  if (attached)
    return rest;
  if (*i + 1 >= argc)
    fail("missing value after", word);
  // Advancing the caller's index keeps parse from reading the value as an option. The word is
  // taken as it is, so "-o -v" names a file "-v".
  return argv[++*i];
}

void parse(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    const char *word = argv[i];
    bool m = false;
    const char *value;
    // The comma operator lets the condition test m, which match sets on every return, and not the
    // returned pointer; a word falls through the branches until one accepts it.
    if (match(word, "--verbose", "-v", false, &i, argc, argv, &m), m) {
      occur(VERBOSE, word);
    } else if ((value = match(word, "--output", "-o", true, &i, argc, argv, &m)), m) {
      occur(OUTPUT, word);
      descs[OUTPUT].arg_value.text = value;
    } else if ((value = match(word, "--jobs", "-j", true, &i, argc, argv, &m)), m) {
      occur(JOBS, word);
      descs[JOBS].arg_value.number = number_argument(word, value);
    } else if ((value = match(word, "--include", "-I", true, &i, argc, argv, &m)), m) {
      occur(INCLUDE, word);
      // The block has room for argc entries, and each directory uses up at least one word after
      // the program name, so the append stays inside it.
      includes->entries[includes->entry_count++] = value;
      descs[INCLUDE].stacked_args = includes;
    } else if (strcmp(word, "--color") == 0 || strcmp(word, "--no-color") == 0) {
      occur(COLOR, word);
      // "--no-color" has an n at index 2 where "--color" has a c. Both spellings share one count,
      // so a second one of either kind is refused.
      bool off = word[2] == 'n';
      descs[COLOR].arg_value.number = off ? 0 : 1;
      if (off)
        descs[COLOR].state_flags |= ARGBRIDGE_DISABLED_BIT;
      else
        descs[COLOR].state_flags &= ~ARGBRIDGE_DISABLED_BIT;
    } else if ((value = match(word, "--retries", nullptr, true, &i, argc, argv, &m)), m) {
      occur(RETRIES, word);
      descs[RETRIES].arg_value.number = number_argument(word, value);
    } else if ((value = match(word, "--eval", "-e", true, &i, argc, argv, &m)), m) {
      occur(EVAL, word);
      descs[EVAL].arg_value.text = value;
    } else if (strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0) {
      // Help acts at once: words after it are not examined, while a bad word before it has already
      // ended the run with status 2.
      usage(stdout);
      exit(0);
    } else {
      fail("unknown option", word);
    }
  }
}

// Every variable the export may define for an option, as Scheme writes it.
void show(const option_desc &d) {
  static const char *const prefixes[] = {"opt-enabled-", "have-opt-", "opt-ct-", "opt-arg-",
                                         "opt-args-"};
  for (const char *prefix : prefixes) {
    char variable[128];
    snprintf(variable, sizeof variable, "%s%s", prefix, d.name);
    hl_value value = hl_lookup(variable);
    if (value == nullptr)
      continue;
    char *text = hl_write_to_string(value);
    printf("%-20s %s\n", variable, text != nullptr ? text : "?");
    free(text);
  }
}

} // namespace

int main(int argc, char **argv) {
  kit_binary_std_streams();
  fill_defaults(argc);
  parse(argc, argv);
  export_options_to_halvo(&options);
  for (const option_desc &d : descs)
    if (!(d.state_flags & ARGBRIDGE_SKIP_MASK))
      show(d);
  // Becomes 1 when the expression evaluates to an error; a failed write to standard output
  // replaces either value with 2.
  int status = 0;
  if (descs[EVAL].arg_value.text != nullptr) {
    hl_value value = hl_eval_str(descs[EVAL].arg_value.text);
    if (hl_is_error(value)) {
      // The interpreter only records why; reporting it is the host's part.
      fprintf(stderr, "optdemo: %s\n", hl_last_error());
      status = 1;
    } else {
      char *text = hl_write_to_string(value);
      printf("%s\n", text != nullptr ? text : "?");
      free(text);
    }
  }
  free(includes);
  // A write that failed while stdio emptied its buffer is known only by the
  // stream's error indicator: the flush then finds nothing left to write.
  bool flushed = fflush(stdout) == 0;
  if (!flushed || ferror(stdout)) {
    fputs("optdemo: write error\n", stderr);
    status = 2;
  }
  return status;
}
