// deny_faccessat2 PROGRAM [ARG...]: runs PROGRAM under a system-call filter
// that answers faccessat2 with EPERM, as the default filters of older
// container runtimes answer every call they do not know. Exits with 125
// and the reason on standard error when no filter can be installed here
// (a kernel without seccomp, or qemu-user, which does not pass it on), and
// with 126 when the filter it installed does not refuse the call.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int cannot_filter = 125;

// The filter sees the calling convention's architecture with every call;
// the call number means faccessat2 only in this program's own.
#if defined(__x86_64__)
constexpr unsigned own_architecture = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr unsigned own_architecture = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr unsigned own_architecture = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr unsigned own_architecture = AUDIT_ARCH_ARM;
#elif defined(__s390x__)
constexpr unsigned own_architecture = AUDIT_ARCH_S390X;
#else
constexpr unsigned own_architecture = 0;
#endif

int refuse(const char *why) {
  fprintf(stderr, "deny_faccessat2: %s\n", why);
  return cannot_filter;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2)
    return refuse("usage: deny_faccessat2 PROGRAM [ARG...]");
#ifdef __NR_faccessat2
  if (own_architecture == 0)
    return refuse("no filter architecture known for this target");
  sock_filter rules[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, own_architecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_faccessat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof rules / sizeof rules[0]), rules};
  // Without new privileges an unprivileged process may install a filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
    return refuse(strerror(errno));
  // The filter must be seen to work, or a test under it proves nothing.
  if (syscall(__NR_faccessat2, AT_FDCWD, "/", F_OK, 0) == 0 || errno != EPERM) {
    fprintf(stderr, "deny_faccessat2: the filter left faccessat2 answering\n");
    return 126;
  }
  execv(argv[1], argv + 1);
  fprintf(stderr, "deny_faccessat2: cannot run %s: %s\n", argv[1], strerror(errno));
  return 127;
#else
  (void)argv;
  return refuse("the system headers know no faccessat2");
#endif
}
