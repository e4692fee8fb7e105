// Deep nesting and an exhausted heap under tight limits on the stack and
// the address space (RLIMIT_*), and a huge supplementary group list: what
// only POSIX has.
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/personality.h>
#include <sys/resource.h>
#include <unistd.h>

#include "file_fixture.h"
#include "run_test.h"

using evaluator_test::expect_cases;
using evaluator_test::test_request;
using kit_test::run_program;
using kit_test::run_request;

// Skips a test of the program under a small address-space limit where the
// limit cannot be the program's alone: sanitized programs need more address
// space to start, and under qemu-user it binds the emulator.
#define SKIP_WHERE_ADDRESS_LIMITS_DO_NOT_HOLD()                                                    \
  do {                                                                                             \
    if (evaluator_test::sanitized_programs)                                                        \
      GTEST_SKIP() << "sanitized programs cannot start under a small address-space limit";         \
    if (kit_test::emulated())                                                                      \
      GTEST_SKIP() << kit_test::address_limit_binds_emulator;                                      \
  } while (false)

// A dynamically linked program maps the loader and the C library within
// the same address-space limit: the smallest limits leave it no room.
#ifdef KIT_DYNAMIC_PROGRAMS
constexpr bool dynamic_programs = true;
#else
constexpr bool dynamic_programs = false;
#endif

namespace {

// Limits set in the child before exec; 0 leaves a limit as inherited. The
// child's addresses are not randomised, so that how much of a small stack
// the argument texts leave does not change from run to run.
struct limits {
  const char *name;
  rlim_t stack;
  rlim_t address_space;
};

kit_test::run_result run_limited(run_request request, limits l) {
  auto hook = request.in_child;
  request.in_child = [hook, l] {
    if (hook)
      hook();
    struct rlimit stack = {l.stack, l.stack};
    struct rlimit space = {l.address_space, l.address_space};
    if ((l.stack != 0 && setrlimit(RLIMIT_STACK, &stack) != 0) ||
        (l.address_space != 0 && setrlimit(RLIMIT_AS, &space) != 0))
      _exit(125);
    personality(ADDR_NO_RANDOMIZE);
  };
  return run_program(request);
}

kit_test::run_result run_limited(run_request request, rlim_t address_space) {
  return run_limited(std::move(request), limits{"", 0, address_space});
}

// The smallest address-space limit (in 32 KiB steps, plus a margin) under
// which `fits` runs to its expected status; 0 when none up to 256 MiB does.
rlim_t tight_limit(const run_request &fits, int status) {
  const rlim_t step = 32 << 10;
  for (rlim_t limit = 256 << 10; limit <= (rlim_t{256} << 20); limit += step) {
    auto r = run_limited(fits, limit);
    if (r.status == status && r.err.empty())
      return limit + 2 * step;
  }
  return 0;
}

// "x -a y" inside depth groups.
std::vector<std::string> nested_words(size_t depth) {
  std::vector<std::string> words(depth, "(");
  words.insert(words.end(), {"x", "-a", "y"});
  words.insert(words.end(), depth, ")");
  return words;
}

// As many words of the same bytes with no nesting at all: an even number of
// "!" before "xx", true.
std::vector<std::string> flat_words(size_t depth) {
  std::vector<std::string> words(2 * depth + 2, "!");
  words.push_back("xx");
  return words;
}

// What the words and their vector take of the new program's stack.
size_t argument_bytes(const std::vector<std::string> &words) {
  size_t n = sizeof(char *);
  for (const auto &w : words)
    n += w.size() + 1 + sizeof(char *);
  return n;
}

// A small stack limit leaves the argument texts all the room the system
// grants them, and an address-space limit stops the stack from growing long
// before the stack limit would; neither may turn deep nesting into a crash.
// Where the words alone are too many for any program to start (the system
// refuses them, or fills the stack with them), the flat expression of the
// same size shows it and the case says nothing.
void expect_nesting_evaluated(const std::vector<limits> &rows) {
  for (const auto &l : rows) {
    SCOPED_TRACE(l.name);
    // One group inside a chain reads its inside by the one-word rule.
    auto r = run_limited(test_request({"x", "-a", "(", "y", ")"}), l);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (size_t depth : {1, 1000, 2000, 10000, 50000}) {
      SCOPED_TRACE(testing::Message() << depth << " groups");
      auto flat = run_limited(test_request(flat_words(depth)), l);
      // Past a quarter of the stack limit the system may refuse the words
      // or leave no room below them. The nested words take exactly as much.
      bool must_start = l.stack == 0 || argument_bytes(flat_words(depth)) * 4 < l.stack;
      // Too long a command line is refused by execve, in the child.
      bool refused = !flat.started && flat.err.find(": execve: ") != std::string::npos;
      if ((flat.signal != 0 || refused) && !must_start)
        continue;
      EXPECT_EQ(flat.signal, 0);
      EXPECT_EQ(flat.status, 0);
      auto nested = run_limited(test_request(nested_words(depth)), l);
      EXPECT_EQ(nested.signal, 0);
      EXPECT_EQ(nested.status, 0);
      EXPECT_EQ(nested.err, "");
      EXPECT_EQ(nested.out, "");
    }
  }
}

} // namespace

TEST(Exhaustion, NestingUnderStackLimits) {
  expect_nesting_evaluated({
      {"inherited limits", 0, 0},
      {"stack 32 KiB", 32 << 10, 0},
      {"stack 64 KiB", 64 << 10, 0},
      {"stack 256 KiB", 256 << 10, 0},
  });
}

TEST(Exhaustion, NestingUnderAddressSpaceLimits) {
  SKIP_WHERE_ADDRESS_LIMITS_DO_NOT_HOLD();
  std::vector<limits> rows = {
      {"address space 4 MB", 0, 4000000},
      {"address space 8 MB", 0, 8000000},
  };
  if (!dynamic_programs)
    rows.insert(rows.begin(), {"address space 2 MB", 0, 2000000});
  expect_nesting_evaluated(rows);
}

TEST(Exhaustion, NestingUnderTheSmallestAddressSpace) {
  SKIP_WHERE_ADDRESS_LIMITS_DO_NOT_HOLD();
  if (dynamic_programs)
    GTEST_SKIP() << "the tightest limit leaves a dynamically linked program no heap";
  // Just above the smallest limit at which the flat words run, the stack
  // has no room to grow and the heap little: the nesting still fits, as a
  // level costs one byte, less than its "(" word itself.
  for (size_t depth : {2000, 10000, 60000}) {
    SCOPED_TRACE(testing::Message() << depth << " groups");
    rlim_t limit = tight_limit(test_request(flat_words(depth)), 0);
    ASSERT_NE(limit, 0u);
    auto r = run_limited(test_request(nested_words(depth)), limit);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  std::vector<std::string> unclosed = nested_words(100000);
  unclosed.pop_back();
  expect_cases({
      {nested_words(100000), 0, ""},
      {unclosed, 2, "test: ')' expected\n"},
  });
}

TEST(Exhaustion, QuotingAHugeWordUnderALowLimit) {
  SKIP_WHERE_ADDRESS_LIMITS_DO_NOT_HOLD();
  // Each control byte quotes to four, so the rendering needs a 512 KiB
  // buffer that the limit leaves no room for. The same words without a
  // diagnostic show that the program itself fits.
  std::string word(longest_word, '\x01');
  rlim_t limit = tight_limit(test_request({word, "=", "1"}), 1);
  ASSERT_NE(limit, 0u);
  auto fits = run_limited(test_request({word, "=", "1"}), limit);
  EXPECT_EQ(fits.status, 1);
  auto r = run_limited(test_request({word, "-eq", "1"}), limit);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "test: memory exhausted\n");
}

class GroupListExhaustion : public FileFixture {};

TEST_F(GroupListExhaustion, AHugeSupplementaryGroupListCostsNoMemory) {
  SKIP_WHERE_ADDRESS_LIMITS_DO_NOT_HOLD();
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to set the supplementary groups and ids";
  long most = sysconf(_SC_NGROUPS_MAX);
  if (most < 65536)
    GTEST_SKIP() << "the system allows only " << most << " supplementary groups";
  // Readable only through the last of the supplementary groups.
  make_file("theirs", "", 0040);
  ASSERT_EQ(chown(path("theirs").c_str(), 2000000, 100000 + 65535), 0);
  std::vector<gid_t> groups;
  for (gid_t g = 0; g < 65536; ++g)
    groups.push_back(100000 + g);
  // The program runs as another user, who may not be able to enter the build
  // tree (a checkout under a 0700 folder): it runs from a copy in the
  // fixture's folder, which that user can reach.
  std::ifstream built(kit_test::program_path("test"), std::ios::binary);
  std::ostringstream bytes;
  bytes << built.rdbuf();
  ASSERT_GT(bytes.str().size(), 0u);
  make_file("test", bytes.str(), 0755);
  std::string program = path("test");
  // "-r" with differing ids is the system's own answer for the effective
  // ids: the 256 KiB group list is searched by the kernel, not copied into
  // the program, so it needs no more room than "-e".
  auto as_other = [&groups, &program](std::vector<std::string> words) {
    auto request = test_request(words);
    request.program = program;
    request.in_child = [&groups] {
      if (setgroups(groups.size(), groups.data()) != 0 || setresgid(0, 1001, 1001) != 0 ||
          setresuid(1000, 1001, 1001) != 0)
        _exit(126);
    };
    return request;
  };
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  std::string file = path("theirs");
  auto unlimited = run_program(as_other({"-r", file}));
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  rlim_t limit = tight_limit(as_other({"-e", file}), 0);
  ASSERT_NE(limit, 0u);
  auto r = run_limited(as_other({"-r", file}), limit);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}
