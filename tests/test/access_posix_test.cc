// "-r", "-w", "-x", "-O" and "-G" by the real and effective ids, which only
// POSIX has: when they are equal, what access() says; when they differ
// (the program is started with chosen ids, so those tests need root), what
// the system decides for the effective ids.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_fixture.h"
#include "run_test.h"

// A program that runs with an ordinary effective uid unlike the real one
// may not be traced (nor read its own environment), and the sanitizers'
// leak check at exit traces it; the other builds run these tests.
#define SKIP_WHERE_SANITIZED()                                                                     \
  do {                                                                                             \
    if (evaluator_test::sanitized_programs)                                                        \
      GTEST_SKIP() << "sanitized programs cannot run with an ordinary effective uid unlike the "   \
                      "real one";                                                                  \
  } while (false)

namespace {

struct ids {
  uid_t ruid, euid;
  gid_t rgid, egid;
  std::vector<gid_t> groups; // supplementary
};

// Whether the kernel answers access questions for the effective ids
// itself. Before Linux 5.8 (no faccessat2) the C library judges by the
// permission bits, and no access control list or mount counts.
bool kernel_judges_effective_access() {
#ifdef SYS_faccessat2
  return syscall(SYS_faccessat2, AT_FDCWD, ".", F_OK, AT_EACCESS) == 0 || errno != ENOSYS;
#else
  return false;
#endif
}

// For the cases only the kernel can judge: without it, the answers come
// from the permission bits.
#define SKIP_WITHOUT_KERNEL_ACCESS_CHECK()                                                         \
  do {                                                                                             \
    if (!kernel_judges_effective_access())                                                         \
      GTEST_SKIP() << "this kernel has no faccessat2: the C library judges by the permission "     \
                      "bits";                                                                      \
  } while (false)

struct access_case {
  std::vector<std::string> words;
  int status;
};

class AccessWithIds : public FileFixture {
protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "needs root to start the program with differing real and effective ids";
    FileFixture::SetUp();
    // The program runs as other users: it and its files must be reachable.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    program = path("test");
    copy_program();
  }

  void copy_program(const std::string &from = kit_test::program_path("test"),
                    const std::string &to = "") {
    std::string copy = to.empty() ? program : to;
    int in = open(from.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    ASSERT_GE(out, 0);
    char buffer[65536];
    ssize_t n;
    while ((n = read(in, buffer, sizeof buffer)) > 0)
      ASSERT_EQ(write(out, buffer, n), n);
    close(in);
    close(out);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  }

  // A file with the given owner, group and mode.
  void owned(const std::string &name, uid_t uid, gid_t gid, int mode) {
    make_file(name, "x", 0600);
    ASSERT_EQ(chown(path(name).c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(path(name).c_str(), mode), 0);
  }

  // The cases run as who; prepare, when given, runs first in the child
  // with the test's own ids and says whether it succeeded.
  // With a launcher, the program runs as its argument: launcher program
  // words...
  void expect_as(const ids &who, const std::vector<access_case> &cases,
                 const std::function<bool()> &prepare = {}, const std::string &launcher = "") {
    for (const auto &c : cases) {
      SCOPED_TRACE(evaluator_test::describe(c.words));
      auto request = evaluator_test::test_request(c.words);
      request.program = program;
      if (!launcher.empty()) {
        request.program = launcher;
        request.argv[0] = program;
        request.argv.insert(request.argv.begin(), launcher);
      }
      request.cwd = dir;
      request.in_child = [&who, &prepare] {
        if ((prepare && !prepare()) || setgroups(who.groups.size(), who.groups.data()) != 0 ||
            setresgid(who.rgid, who.egid, who.egid) != 0 ||
            setresuid(who.ruid, who.euid, who.euid) != 0) {
          const char message[] = "cannot set ids\n";
          (void)!write(2, message, sizeof message - 1);
          _exit(126);
        }
      };
      auto r = kit_test::run_program(request);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.err, "");
    }
  }

  // Gives the file an access control list entry through setfacl, as a
  // user would; false when the file system keeps no such lists.
  bool set_acl(const std::string &name, const std::string &entry) {
    kit_test::run_request request{.program = "/usr/bin/setfacl",
                                  .argv = {"setfacl", "-m", entry, path(name)}};
    auto r = kit_test::run_program(request);
    acl_refusal = r.err;
    return r.status == 0;
  }

  std::string program;
  std::string acl_refusal;
};

// In the child: a private mount namespace in which dir/ro shows dir/rw
// through a read-only bind mount. It ends with the child.
bool read_only_view(const std::string &dir) {
  std::string rw = dir + "/rw", ro = dir + "/ro";
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(rw.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Whether a child can make that view here (a container may refuse it).
bool can_make_read_only_view(const std::string &dir) {
  pid_t pid = fork();
  if (pid == 0)
    _exit(read_only_view(dir) ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(AccessWithIds, EffectiveSuperuserWithOrdinaryRealUser) {
  owned("none", 1001, 1001, 0000);
  owned("other_x", 1001, 1001, 0001);
  owned("group_x", 1001, 1001, 0010);
  owned("owner_x", 1001, 1001, 0100);
  owned("root_rw", 0, 0, 0600);
  owned("root_r_other_x", 0, 1001, 0401);
  // Real uid 1000, effective uid 0: access() alone would judge by 1000.
  ids who{1000, 0, 1000, 0, {}};
  expect_as(who, {
                     {{"-r", "none"}, 0},
                     {{"-w", "none"}, 0},
                     {{"-x", "none"}, 1},
                     {{"-x", "other_x"}, 0},
                     {{"-x", "group_x"}, 0},
                     {{"-x", "owner_x"}, 0},
                     {{"-x", "root_rw"}, 1}, // no execute bit: the owner bits decide
                     {{"-x", "root_r_other_x"}, 0},
                     {{"-r", "missing"}, 1},
                     {{"-w", "missing"}, 1},
                     {{"-O", "root_rw"}, 0},
                     {{"-O", "none"}, 1},
                     {{"-G", "root_rw"}, 0},
                     {{"-G", "none"}, 1},
                 });
  // Only the group ids differ: the superuser rule still applies.
  expect_as({0, 0, 1000, 1001, {}}, {{{"-w", "none"}, 0}, {{"-x", "none"}, 1}});
}

TEST_F(AccessWithIds, OrdinaryEffectiveUserDifferentFromRealUser) {
  SKIP_WHERE_SANITIZED();
  owned("mine_r", 1001, 1002, 0400);
  owned("mine_x", 1001, 1002, 0700);
  owned("mine_group_only", 1001, 1001, 0070);
  owned("egroup_r", 1002, 1001, 0040);
  owned("egroup_other_only", 1002, 1001, 0007);
  owned("other_r", 1002, 1002, 0004);
  owned("real_users", 1000, 1000, 0400);
  owned("supplementary", 1002, 1003, 0070);
  ids who{1000, 1001, 1000, 1001, {1003}};
  expect_as(who, {
                     {{"-r", "mine_r"}, 0},
                     {{"-w", "mine_r"}, 1},
                     {{"-x", "mine_r"}, 1},
                     {{"-x", "mine_x"}, 0},
                     {{"-w", "mine_x"}, 0},
                     {{"-r", "mine_group_only"}, 1}, // the owner bits apply, not the group's
                     {{"-r", "egroup_r"}, 0},
                     {{"-w", "egroup_r"}, 1},
                     {{"-r", "egroup_other_only"}, 1}, // the group bits apply, not the others'
                     {{"-r", "other_r"}, 0},
                     {{"-w", "other_r"}, 1},
                     {{"-r", "real_users"}, 1}, // the real ids do not count
                     {{"-r", "supplementary"}, 0},
                     {{"-w", "supplementary"}, 0},
                     {{"-x", "supplementary"}, 0},
                     {{"-r", "missing"}, 1},
                     {{"-O", "mine_r"}, 0},
                     {{"-O", "real_users"}, 1},
                     {{"-G", "egroup_r"}, 0},
                     {{"-G", "real_users"}, 1},
                     {{"-G", "supplementary"}, 1}, // supplementary groups are not consulted
                 });
  // Without the supplementary group, its file falls to the other bits.
  expect_as({1000, 1001, 1000, 1001, {}}, {{{"-r", "supplementary"}, 1}});
}

TEST_F(AccessWithIds, EqualOrdinaryIdsUseAccess) {
  owned("theirs", 1002, 1002, 0600);
  owned("mine", 1001, 1001, 0400);
  expect_as({1001, 1001, 1001, 1001, {}}, {
                                              {{"-r", "theirs"}, 1},
                                              {{"-r", "mine"}, 0},
                                              {{"-w", "mine"}, 1},
                                          });
}

TEST_F(AccessWithIds, TheSystemDecidesForTheEffectiveIds) {
  SKIP_WHERE_SANITIZED();
  // Root's files, judged for a real superuser acting as user 4242: the
  // permission bits alone would give the opposite answers.
  SKIP_WITHOUT_KERNEL_ACCESS_CHECK();
  owned("acl_granted", 0, 0, 0600);
  owned("acl_denied", 0, 0, 0644);
  if (!set_acl("acl_granted", "u:4242:r") || !set_acl("acl_denied", "u:4242:-"))
    GTEST_SKIP() << "no access control lists here: " << acl_refusal;
  ids who{0, 4242, 0, 4242, {}};
  expect_as(who, {
                     {{"-r", "acl_granted"}, 0},
                     {{"-w", "acl_granted"}, 1},
                     {{"-r", "acl_denied"}, 1},
                     {{"-w", "acl_denied"}, 1},
                 });
}

TEST_F(AccessWithIds, AReadOnlyMountIsNotWritable) {
  SKIP_WHERE_SANITIZED();
  SKIP_WITHOUT_KERNEL_ACCESS_CHECK();
  ASSERT_EQ(mkdir(path("rw").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(path("ro").c_str(), 0755), 0);
  owned("rw/open", 0, 0, 0666);
  if (!can_make_read_only_view(dir))
    GTEST_SKIP() << "cannot make a read-only bind mount in a private mount namespace here";
  std::string where = dir;
  auto view = [&where] { return read_only_view(where); };
  expect_as({0, 4242, 0, 4242, {}},
            {
                {{"-w", "rw/open"}, 0},
                {{"-w", "ro/open"}, 1},
                {{"-r", "ro/open"}, 0},
            },
            view);
  // The superuser may not write there either.
  expect_as({1000, 0, 1000, 0, {}}, {{{"-w", "ro/open"}, 1}, {{"-w", "rw/open"}, 0}}, view);
}

TEST_F(AccessWithIds, AFilterRefusingTheAccessCallLeavesThePermissionBits) {
  SKIP_WHERE_SANITIZED();
  if (kit_test::emulated())
    GTEST_SKIP() << "qemu-user installs no system-call filter for its guest";
  std::string launcher = path("deny_faccessat2");
  copy_program(DENY_FACCESSAT2_PATH, launcher);
  // A filter that refuses faccessat2 with EPERM, for a real superuser acting
  // as nobody: the answer must come from the permission bits, not be "no"
  // for every file.
  auto probe = evaluator_test::test_request({"-e", "."});
  probe.program = launcher;
  probe.argv = {launcher, program, "-e", "."};
  auto r = kit_test::run_program(probe);
  if (r.status == 125)
    GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  owned("mine_r", 65534, 65534, 0400);
  owned("mine_rw", 65534, 65534, 0600);
  owned("mine_x", 65534, 65534, 0500);
  owned("roots", 0, 0, 0600);
  owned("roots_readable", 0, 0, 0644);
  ids who{0, 65534, 0, 65534, {}};
  expect_as(who,
            {
                {{"-r", "mine_r"}, 0},
                {{"-w", "mine_r"}, 1},
                {{"-x", "mine_r"}, 1},
                {{"-w", "mine_rw"}, 0},
                {{"-x", "mine_x"}, 0},
                {{"-r", "roots"}, 1},
                {{"-r", "roots_readable"}, 0},
                {{"-x", "roots_readable"}, 1},
                {{"-r", "missing"}, 1},
            },
            {}, launcher);
}

TEST_F(AccessWithIds, AnImmutableFileStaysUnwritable) {
  SKIP_WHERE_SANITIZED();
  SKIP_WITHOUT_KERNEL_ACCESS_CHECK();
  // The kernel's EPERM for writing an immutable file is its answer, not a
  // refused call: the permission bits (0666) would say yes.
  owned("fixed", 65534, 65534, 0666);
  int fd = open(path("fixed").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  bool immutable = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!immutable) {
    close(fd);
    GTEST_SKIP() << "no immutable files here: " << strerror(errno);
  }
  expect_as({0, 65534, 0, 65534, {}}, {{{"-w", "fixed"}, 1}, {{"-r", "fixed"}, 0}});
  // The fixture could not remove it otherwise.
  flags &= ~FS_IMMUTABLE_FL;
  EXPECT_EQ(ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  close(fd);
}

class EqualIds : public FileFixture {};

TEST_F(EqualIds, AccessIsWhatAccessSays) {
  make_file("one", "x");
  make_file("none", "", 0);
  make_file("exec", "", 0755);
  make_dir("dir");
  for (const char *name : {"one", "none", "exec", "dir", "missing"}) {
    std::string file = path(name);
    evaluator_test::expect_cases({
        {{"-r", file}, access(file.c_str(), R_OK) == 0 ? 0 : 1, ""},
        {{"-w", file}, access(file.c_str(), W_OK) == 0 ? 0 : 1, ""},
        {{"-x", file}, access(file.c_str(), X_OK) == 0 ? 0 : 1, ""},
    });
  }
}
