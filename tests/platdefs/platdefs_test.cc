// platdefs: the Win32 header byte for byte, host headers that a C compiler
// accepts and whose claims hold, and the program's behaviour as a command.
#include "platdefs_targets.h"
#include "run_program.h"
#include "whole_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using kit_test::run_program;
using kit_test::run_request;
using kit_test::stream_mode;

namespace {

// Lines come back without their newline, and an empty line counts as an empty string: "a\n\nb"
// gives "a", "" and "b". Text that ends in a newline gives no extra empty element, so the size is
// the number of lines, and empty text gives an empty vector.
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start != text.size())
    lines.push_back(text.substr(start)); // an unterminated last line
  return lines;
}

// Leaves the other fields of the request at their defaults; tests that need an environment, an
// input, a folder or a special output stream call run_program themselves.
kit_test::run_result run(const std::string &program, std::vector<std::string> argv = {}) {
  return run_program({.program = program, .argv = std::move(argv)});
}

// The value of "#define NAME value" in a header, or -1.
long defined_value(const std::string &header, const std::string &name) {
  // The newline in front ties the match to the start of a line, so a define on the very first
  // line, or one written "# define", is not found. The blank at the end keeps VXR_SIZEOF_INT from
  // matching VXR_SIZEOF_INTPTR_T.
  std::string key = "\n#define " + name + " ";
  size_t at = header.find(key);
  if (at == std::string::npos)
    return -1;
  // strtol stops at the first character that is no digit, so a comment after the value does no
  // harm. A value that is not a number reads as 0; only a missing define gives -1, which is how
  // tests that expect 0 still notice its absence.
  return std::strtol(header.c_str() + at + key.size(), nullptr, 10);
}

// Compiles a probe against a header with a C compiler and its flags, then
// the given arguments. Returns the diagnostics and sets ok.
std::string compile_c(const std::string &header, const std::string &probe,
                      const std::vector<std::string> &args, bool &ok, const std::string &compiler,
                      const std::string &compiler_flags) {
  std::string dir = kit_test::make_temp_dir();
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
  // string.
  EXPECT_TRUE(kit_test::write_file(dir + "/vxrconfig.h", header)) << dir;
  std::vector<std::string> argv = {compiler};
  // The flags arrive as one string and are split at white space only; quotes mean nothing here, so
  // no single flag can hold a blank.
  std::istringstream flags(compiler_flags);
  for (std::string flag; flags >> flag;)
    argv.push_back(flag);
  // The caller's arguments come after the compiler's flags, so that where the last one wins, as
  // with -std, the caller's choice holds.
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("-I" + dir);
  argv.push_back(probe);
  // The compiler gets the caller's PATH, by which a compiler driver may look for its own tools;
  // the fixed folders serve when PATH is unset.
  const char *path = std::getenv("PATH");
  auto r = run_program({.program = compiler,
                        .argv = argv,
                        .env = {std::string("PATH=") + (path ? path : "/usr/bin:/bin")}});
  // The folder can go at this point because the compiler has ended and its diagnostics are already
  // held in r.
  kit_test::remove_tree(dir);
  ok = r.status == 0;
  return r.err;
}

// Compiles probe.c against a header in C11, by default with the C compiler of
// this build and its flags (so the 32-bit build checks 32-bit sizes).
std::string compile_probe(const std::string &header, bool expect_deprecated, bool &ok,
                          const std::string &compiler = KIT_C_COMPILER,
                          const std::string &compiler_flags = KIT_C_FLAGS) {
  // With -fsyntax-only nothing is linked or run, so this also works for a compiler whose programs
  // cannot run here. -Werror turns a mere warning into a failed probe, and EXPECT_DEPRECATED tells
  // the probe which kind of header it was given.
  return compile_c(header, PLATDEFS_PROBE,
                   {"-std=c11", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
                    std::string("-DEXPECT_DEPRECATED=") + (expect_deprecated ? "1" : "0")},
                   ok, compiler, compiler_flags);
}

// Read once, before main starts the tests, and shared by those that compare with the Win32 table.
const std::string golden = kit_test::file_contents(PLATDEFS_GOLDEN);

// Where the probe cannot be compiled from here, the tests that do skip.
#define SKIP_WITHOUT_COMPILER()                                                                    \
  do {                                                                                             \
    if (!kit_test::host_programs_supported())                                                      \
      GTEST_SKIP() << kit_test::no_host_programs                                                   \
                   << "; the tests *_header_holds_for_this_compiler compile the probe";            \
  } while (0)

} // namespace

TEST(PlatdefsWin32, WritesTheHeaderByteForByte) {
  // Checked first, so that a damaged golden file is reported as such and not as a fault of the
  // program.
  ASSERT_EQ(golden.size(), 4305u) << "golden file damaged";
  auto r = run(PLATDEFS_WIN32_PROGRAM);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.size(), 4305u);
  EXPECT_EQ(split_lines(r.out).size(), 133u);
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_EQ(r.out, golden);
}

// Lines of the Win32 header whose value the host puts in its own place.
const std::set<int> formatted_lines = {
    12, 17, 18, 19, 20, 21, 31, 35, 38, 41, 45, 49, 50, 51, 52, 53,  54,  55,  56,  57,  61, 62,
    72, 73, 74, 75, 76, 77, 78, 79, 80, 85, 86, 91, 92, 96, 97, 100, 102, 109, 111, 113, 116};

TEST(PlatdefsHost, KeepsTheFixedTextAndLeavesOutTheWin32Block) {
  auto r = run(PLATDEFS_HOST_DEPRECATED_PROGRAM);
  ASSERT_EQ(r.status, 0);
  auto host = split_lines(r.out);
  auto win32 = split_lines(golden);
  // Lines 118 to 123 (the import block and its empty line) are Win32's
  // alone: a Windows host keeps them.
  size_t gap = PLATDEFS_HOST_IS_WIN32 ? 0 : 6;
  win32.erase(win32.begin() + 117, win32.begin() + 117 + gap);
  // Has to stop the test on a mismatch: the loop below indexes win32 by the positions of host.
  ASSERT_EQ(host.size(), 133u - gap);
  ASSERT_EQ(r.out.back(), '\n');
  for (size_t i = 0; i < host.size(); ++i) {
    int table_line = int(i) + 1 + (i >= 117 ? int(gap) : 0);
    if (formatted_lines.count(table_line)) {
      // Same text up to the value.
      size_t cut = win32[i].find_last_of(' ', win32[i].find("/*") - 2);
      EXPECT_EQ(host[i].substr(0, cut), win32[i].substr(0, cut)) << "line " << table_line;
    } else {
      EXPECT_EQ(host[i], win32[i]) << "line " << table_line;
    }
  }
}

struct host_variant {
  const char *name;
  const char *program;
  bool deprecated;
};

// Found by GoogleTest through the argument's type, so it must stay in the namespace of
// host_variant. Without it a failure would show the raw bytes of the struct.
void PrintTo(const host_variant &variant, std::ostream *out) {
  *out << variant.name;
}

class PlatdefsHostHeader : public testing::TestWithParam<host_variant> {};

TEST_P(PlatdefsHostHeader, CompilesAsCAndItsClaimsHold) {
  // The skip returns from the function it stands in, so the macro belongs in the test body itself,
  // not in a helper.
  SKIP_WITHOUT_COMPILER();
  auto r = run(GetParam().program);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(defined_value(r.out, "VXR_ENABLE_DEPRECATED"), GetParam().deprecated ? 1 : 0);
  bool ok = false;
  std::string diagnostics = compile_probe(r.out, GetParam().deprecated, ok);
  EXPECT_TRUE(ok) << diagnostics;
}

TEST_P(PlatdefsHostHeader, SizesAreThoseOfThisBuild) {
  auto header = run(GetParam().program).out;
  struct {
    const char *name;
    size_t size;
  } sizes[] = {
      {"VXR_SIZEOF_SHORT", sizeof(short)},
      {"VXR_SIZEOF_INT", sizeof(int)},
      {"VXR_SIZEOF_LONG", sizeof(long)},
      {"VXR_SIZEOF_UNSIGNED_LONG", sizeof(unsigned long)},
      {"VXR_SIZEOF_SIZE_T", sizeof(size_t)},
      {"VXR_SIZEOF_LONG_LONG", sizeof(long long)},
      {"VXR_SIZEOF_INTMAX", sizeof(intmax_t)},
      {"VXR_SIZEOF_VXR_T_PTRDIFF", sizeof(ptrdiff_t)},
      {"VXR_SIZEOF_INTPTR_T", sizeof(intptr_t)},
      {"VXR_SIZEOF_UINTPTR_T", sizeof(uintptr_t)},
  };
  // The sizes are those of the compiler that builds this test, so the programs must be built for
  // the same machine. A missing define reads as -1 and fails too.
  for (auto &s : sizes)
    EXPECT_EQ(defined_value(header, s.name), long(s.size)) << s.name;
  if (sizeof(void *) == 4) {
    // The 32-bit build describes a 32-bit machine.
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_LONG"), 4);
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_SIZE_T"), 4);
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_INTPTR_T"), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, PlatdefsHostHeader,
                         testing::Values(host_variant{"Deprecated",
                                                      PLATDEFS_HOST_DEPRECATED_PROGRAM, true},
                                         host_variant{"Plain", PLATDEFS_HOST_PLAIN_PROGRAM, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlatdefsHost, OptionsReachTheHeader) {
  auto on = run(PLATDEFS_HOST_DEPRECATED_PROGRAM).out;
  auto off = run(PLATDEFS_HOST_PLAIN_PROGRAM).out;
  struct {
    const char *name;
    long on, off;
  } switches[] = {
      {"VXR_ENABLE_DISCOURAGED", 1, 0}, {"VXR_ENABLE_DEPRECATED", 1, 0},
      {"VXR_ENABLE_ELISP", 1, 0},       {"VXR_USE_PTHREAD_THREADS", 1, 0},
      {"VXR_USE_NULL_THREADS", 0, 1},
  };
  // Both values are explicit: a switch that is off must be defined as 0, since leaving the define
  // out would read as -1.
  for (auto &s : switches) {
    EXPECT_EQ(defined_value(on, s.name), s.on) << s.name;
    EXPECT_EQ(defined_value(off, s.name), s.off) << s.name;
  }
}

TEST(Platdefs, TheBuiltProgramWritesAHeaderForItsTarget) {
  auto r = run(kit_test::program_path("platdefs"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The checks above hold for any target. The probe below uses this build's own compiler, which
  // can only judge a header written for the host.
  if (std::string(PLATDEFS_MAIN_TARGET) != "host")
    GTEST_SKIP() << "platdefs is configured for " << PLATDEFS_MAIN_TARGET;
  SKIP_WITHOUT_COMPILER();
  bool ok = false;
  // The expectation is taken from the header itself, so this shows that the header is consistent,
  // not which way the option was set.
  std::string diagnostics =
      compile_probe(r.out, defined_value(r.out, "VXR_ENABLE_DEPRECATED") == 1, ok);
  EXPECT_TRUE(ok) << diagnostics;
}

TEST(Platdefs, ArgumentsChangeNothing) {
  for (const char *program : {PLATDEFS_WIN32_PROGRAM, PLATDEFS_HOST_PLAIN_PROGRAM}) {
    auto plain = run(program);
    ASSERT_EQ(plain.status, 0);
    // Each list needs at least two entries, because the failure messages below read argv[1].
    std::vector<std::vector<std::string>> argvs = {
        {"platdefs", "--help"},
        {"platdefs", "--version", "-h", "-"},
        {"platdefs", "win32", "host", ""},
        {"/some/where/else", "--", "-o", "out.h"},
        {"platdefs", std::string(10000, 'x')},
    };
    for (auto &argv : argvs) {
      auto r = run(program, argv);
      EXPECT_EQ(r.status, 0) << argv[1];
      EXPECT_EQ(r.err, "") << argv[1];
      EXPECT_EQ(r.out, plain.out) << argv[1];
    }
  }
}

TEST(Platdefs, RunsGiveIdenticalBytesWhateverTheEnvironment) {
  std::string program = PLATDEFS_HOST_DEPRECATED_PROGRAM;
  auto first = run_program({.program = program, .argv = {"platdefs"}});
  // Input, locale, time zone, PATH and working folder all change in one run, so a difference shows
  // that one of them matters but not which.
  auto second = run_program({.program = program,
                             .argv = {"platdefs"},
                             .input = "ignored input\n",
                             .env = {"LANG=de_DE.UTF-8", "TZ=Asia/Tokyo", "PATH=/nowhere"},
                             .cwd = "/"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);
}

TEST(Platdefs, WriteErrorsEndWithAMessageAndStatusOne) {
  struct {
    stream_mode mode;
    std::string error;
  } cases[] = {{stream_mode::dev_full, kit_test::full_output_error()},
               {stream_mode::closed, std::strerror(EBADF)}};
  for (const char *program : {PLATDEFS_WIN32_PROGRAM, PLATDEFS_HOST_PLAIN_PROGRAM}) {
    for (auto &c : cases) {
      auto r = run_program({.program = program, .argv = {"gen/platdefs", "x"}, .out = c.mode});
      EXPECT_EQ(r.status, 1) << c.error;
      // The message starts with argv[0] exactly as given, its folder part included.
      EXPECT_EQ(r.err, "gen/platdefs: write error: " + c.error + "\n");
    }
  }
}

// Headers for other targets, written by a native platdefs from what their C
// compilers answered at configure time.

std::vector<platdefs_target_variant> target_variants() {
  std::vector<platdefs_target_variant> variants;
  // Entries with a null name are passed over, since the tests build strings from the name. The
  // result may be empty.
  for (const auto &v : platdefs_target_variants)
    if (v.name)
      variants.push_back(v);
  return variants;
}

void PrintTo(const platdefs_target_variant &variant, std::ostream *out) {
  *out << variant.name;
}

class PlatdefsTargetHeader : public testing::TestWithParam<platdefs_target_variant> {};
// A build with no target compilers has no variants, and GoogleTest would otherwise report a
// parameterized suite without instances as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlatdefsTargetHeader);

TEST_P(PlatdefsTargetHeader, CompilesWithTheTargetCompilerAndItsClaimsHold) {
  SKIP_WITHOUT_COMPILER();
  auto r = run(GetParam().program);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.err, "");
  bool ok = false;
  // The flags are empty because KIT_C_FLAGS belong to this build's compiler. The header is
  // expected to have VXR_ENABLE_DEPRECATED on.
  std::string diagnostics = compile_probe(r.out, true, ok, GetParam().compiler, "");
  EXPECT_TRUE(ok) << diagnostics;
}

// What is known of each ABI, independently of any probe.
TEST_P(PlatdefsTargetHeader, DescribesTheKnownABI) {
  struct {
    const char *name;
    long long_size, pointer_size, stack_grows_up, win32;
  } abis[] = {
      {"s390x-linux-gnu", 8, 8, 0, 0},     {"aarch64-linux-gnu", 8, 8, 0, 0},
      {"arm-linux-gnueabihf", 4, 4, 0, 0}, {"powerpc-linux-gnu", 4, 4, 0, 0},
      {"hppa-linux-gnu", 4, 4, 1, 0},      {"i686-w64-mingw32", 4, 4, 0, 1},
  };
  auto header = run(GetParam().program).out;
  for (auto &abi : abis) {
    if (std::string(abi.name) != GetParam().name)
      continue;
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_LONG"), abi.long_size);
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_SIZE_T"), abi.pointer_size);
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_INTPTR_T"), abi.pointer_size);
    EXPECT_EQ(defined_value(header, "VXR_SIZEOF_LONG_LONG"), 8);
    EXPECT_EQ(defined_value(header, "VXR_STACK_GROWS_UP"), abi.stack_grows_up);
    // Checks both directions: the import block must be there for a Win32 target and absent for the
    // others.
    EXPECT_EQ(header.find("# define QT_IMPORT 1\n") != std::string::npos, abi.win32 == 1);
    return;
  }
  // Reached only when no row matched, so a new target fails until its ABI is added to the table.
  ADD_FAILURE() << "no known ABI for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Compilers, PlatdefsTargetHeader, testing::ValuesIn(target_variants()),
                         [](const auto &info) {
                           std::string name = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in a test name:
                           // "hppa-linux-gnu" becomes "hppa_linux_gnu".
                           for (char &c : name)
                             if (!isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

// The fixed Win32 table against the Win32 compiler: the same sizes and types.
TEST(PlatdefsTarget, TheWin32CompilerAgreesWithTheFixedTable) {
  const platdefs_target_variant *mingw = nullptr;
  // By reference, because mingw keeps the address of the entry after the loop has ended.
  for (const auto &v : platdefs_target_variants)
    if (v.name && std::string(v.name) == "i686-w64-mingw32")
      mingw = &v;
  if (!mingw)
    KIT_SKIP_WITHOUT_TOOL("no generator for i686-w64-mingw32 in this build (one is made when "
                          "i686-w64-mingw32-gcc is installed)");
  auto size_and_type_lines = [](const std::string &header) {
    std::vector<std::string> lines;
    for (auto &line : split_lines(header))
      if (line.rfind("#define VXR_SIZEOF_", 0) == 0 || line.rfind("#define VXR_HAVE_T_", 0) == 0 ||
          line.rfind("typedef ", 0) == 0)
        lines.push_back(line);
    return lines;
  };
  auto r = run(mingw->program);
  ASSERT_EQ(r.status, 0);
  auto lines = size_and_type_lines(r.out);
  // The fixed count keeps the comparison below from passing on two empty lists, should the
  // prefixes ever stop matching.
  EXPECT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines, size_and_type_lines(golden));
}

// The C compiler of this build as a target compiler, with its flags and a
// long one more: the probes and the host's checks give the same header.
TEST(PlatdefsTarget, ThisBuildsCompilerGivesTheHostHeader) {
  auto host = run(PLATDEFS_HOST_DEPRECATED_PROGRAM);
  auto probed = run(PLATDEFS_THIS_COMPILER_PROGRAM);
  // Both runs must have succeeded first, or two failures with the same empty output would count as
  // agreement.
  ASSERT_EQ(host.status, 0);
  ASSERT_EQ(probed.status, 0);
  EXPECT_EQ(probed.out, host.out);
}

// A target compiler in strict C89 (this build's, with -std=c89
// -pedantic-errors): long long is missing, so its sizes are 0, and the
// inline keyword is the one that compiler takes.
TEST(PlatdefsTarget, AStrictC89CompilerHasNoLongLong) {
#ifndef PLATDEFS_STRICT_C89_PROGRAM
  GTEST_SKIP() << "the C compiler of this build takes no -std=c89 -pedantic-errors";
#else
  auto r = run(PLATDEFS_STRICT_C89_PROGRAM);
  ASSERT_EQ(r.status, 0);
  // 0 here means a define that says 0; a header without the define would give -1.
  EXPECT_EQ(defined_value(r.out, "VXR_SIZEOF_LONG_LONG"), 0);
  EXPECT_EQ(defined_value(r.out, "VXR_SIZEOF_UNSIGNED_LONG_LONG"), 0);
  EXPECT_EQ(defined_value(r.out, "VXR_SIZEOF_LONG"), long(sizeof(long)));
  EXPECT_EQ(defined_value(r.out, "VXR_SIZEOF_INTPTR_T"), long(sizeof(intptr_t)));
  // Placed after the value checks, so that those still run where no compiler can be started.
  SKIP_WITHOUT_COMPILER();
  bool ok = false;
  std::string diagnostics =
      compile_c(r.out, PLATDEFS_PROBE_C89,
                {"-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-fsyntax-only"},
                ok, KIT_C_COMPILER, KIT_C_FLAGS);
  EXPECT_TRUE(ok) << diagnostics;
#endif
}
