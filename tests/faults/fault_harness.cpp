// POSIX only: runs the built program under ptrace, seccomp or a terminal.

#include "faults/fault_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tamsek::test {

namespace {

// The exit status a child gives when a launch condition could not be set up or execve failed.
// Record reads it back as "did not run", so it must differ from the statuses the program itself
// ends with.
constexpr int kSetupFailed = 125;

#ifndef O_TMPFILE
// With no such flag in the headers the value is 0: RefuseUnnamedFiles then returns false and
// WriteModes tries named files alone.
#define O_TMPFILE 0
#endif

// Makes every open of an unnamed file fail with EOPNOTSUPP, as on a file
// system that does not offer them. False where that cannot be done.
bool RefuseUnnamedFiles() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
  // The flag bit of O_TMPFILE that O_DIRECTORY does not have; the low half
  // of openat's flags argument (little-endian).
  constexpr unsigned kTmpfileBit = O_TMPFILE & ~O_DIRECTORY;
  // The jump numbers count instructions to skip. Another architecture is allowed at once, because
  // its call numbers mean other calls. A call that is not openat skips 3, to the last ALLOW;
  // openat without the bit skips 1, to the same place. Inserting or removing a statement means
  // counting these again.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t)),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without no_new_privs an unprivileged process may not install a filter. The filter outlives
  // execve and cannot be taken off again, so this belongs in a child that is about to exec or
  // exit.
  return kTmpfileBit != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#endif
}

// Seconds on the monotonic clock, so that setting the system time does not move a deadline.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// In the child, before exec: the conditions of the launch. Only calls that
// are safe after fork.
[[noreturn]] void StartChild(const Launch& launch, int outFd, bool traced) {
  // dup2 leaves the copies on 0, 1 and 2 without close-on-exec, so they survive execve while the
  // pipe's own descriptors, made with O_CLOEXEC, do not.
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(outFd, 2) < 0) _exit(kSetupFailed);
  // The signals the program is tested with must reach it with their
  // default meaning, whatever the test runner ignores or blocks.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
  // After the defaults, so that a signal named in both lists ends up ignored. An ignored signal
  // stays ignored across execve, and so does the signal mask cleared next.
  for (const int sig : launch.ignored) signal(sig, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (launch.fileSizeLimit >= 0) {
    // Soft and hard limit alike, so the program cannot simply raise it again. A write past it
    // brings SIGXFSZ, or EFBIG where that signal is ignored. The pipe that takes the output is not
    // a regular file and is not limited.
    const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetupFailed);
  }
  if (launch.asUser) {
    // Groups and gid go before the uid: once setuid has given up root, the other two would be
    // refused. EPERM is accepted here for a runner that was not privileged to begin with.
    if (setgroups(0, nullptr) != 0 && errno != EPERM) _exit(kSetupFailed);
    if (setgid(launch.uid) != 0 || setuid(launch.uid) != 0) _exit(kSetupFailed);
    if (getuid() != launch.uid) _exit(kSetupFailed);
  }
  // After the change of user, so the directory has to be reachable for that user; CanRunAs tries
  // the same steps in the same order.
  if (chdir(launch.cwd.c_str()) != 0) _exit(kSetupFailed);
  if (launch.noUnnamedFiles && !RefuseUnnamedFiles()) _exit(kSetupFailed);
  // From here on a successful execve stops the child with SIGTRAP, which is the first stop
  // RunTraced waits for.
  if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kSetupFailed);

  const std::string binary = TAMSEK_BINARY;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A traced program stops at every system call, and LeakSanitizer cannot
  // stop the world of a program that is traced already.
  char* envp[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>("PATH=/usr/bin:/bin"),
                  const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
  // Untraced runs get the first two entries and so keep leak detection as the build has it.
  char* plainEnvp[] = {envp[0], envp[1], nullptr};
  // Last before execve, since the list may name 0, 1 or 2, which the steps above have just set up.
  for (const int fd : launch.closed) close(fd);
  execve(binary.c_str(), argv.data(), traced ? envp : plainEnvp);
  _exit(kSetupFailed);
}

// Reads what is there now and returns at end of file or when the pipe is empty. This relies on the
// O_NONBLOCK set in Spawn; on a blocking pipe it would wait for the child.
void Drain(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    const ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

void Record(int status, Outcome& outcome) {
  if (WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
    outcome.ran = outcome.exitStatus != kSetupFailed;
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
    outcome.ran = true;
  }
}

struct Child {
  pid_t pid;
  int out;
};

// The caller takes over both the process, which it must wait for, and the read end of the pipe,
// which it must close; Finish does both.
Child Spawn(const Launch& launch, bool traced) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) StartChild(launch, pipeFds[1], traced);
  // The parent's copy of the write end has to go, or the pipe would never report end of file.
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  return {pid, pipeFds[0]};
}

// Waits for the end of a child that is not traced (any more), reading its
// output; kills it at the deadline.
void Finish(const Child& child, double deadline, Outcome& outcome) {
  int status = 0;
  for (;;) {
    // Emptied on every round: a child that fills the pipe would otherwise block in write and never
    // end.
    Drain(child.out, outcome.output);
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (done < 0 && errno != EINTR) break;
    if (Now() > deadline) {
      outcome.hung = true;
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    pollfd p{child.out, POLLIN, 0};
    // Sleeps up to 10 ms, less when output arrives, so the end of a silent child is noticed soon
    // as well.
    poll(&p, 1, 10);
  }
  // Once more, for what was written between the last read and the end.
  Drain(child.out, outcome.output);
  close(child.out);
  Record(status, outcome);
}

}  // namespace

Outcome Run(const Launch& launch) {
  Outcome outcome;
  const Child child = Spawn(launch, false);
  Finish(child, Now() + launch.timeoutSeconds, outcome);
  return outcome;
}

// Tried in a child of its own, because a process that has given up its user cannot take it back.
bool CanRunAs(uid_t uid, const std::string& dir) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 && errno != EPERM) _exit(1);
    if (setgid(uid) != 0 || setuid(uid) != 0 || getuid() != uid) _exit(1);
    if (chdir(dir.c_str()) != 0) _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> UnfinishedPages(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' && std::strstr(e->d_name, ".tamsek-") != nullptr) names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  // readdir gives no fixed order; sorted, the list can be compared, and UnfinishedSize takes the
  // same first name each time.
  std::sort(names.begin(), names.end());
  return names;
}

// Looks for a named unfinished file first, then for an unnamed one among the descriptors of `pid`;
// -1 when there is neither. The second search compares text, so `dir` must be the absolute path as
// the kernel spells it: for /tmp/x the link "/tmp/x/#12 (deleted)" matches.
long UnfinishedSize(pid_t pid, const std::string& dir) {
  struct stat st;
  const auto names = UnfinishedPages(dir);
  if (!names.empty()) return stat((dir + "/" + names[0]).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  // An unnamed file reads as "DIR/#INODE (deleted)".
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  long size = -1;
  if (DIR* d = opendir(fds.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string fd = fds + "/" + e->d_name;
      char target[4096];
      const ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      const std::string t(target, static_cast<std::size_t>(n));
      // stat through the /proc link reaches the open file itself, though no directory entry leads
      // to it.
      if (t.rfind(dir + "/#", 0) == 0 && stat(fd.c_str(), &st) == 0) size = static_cast<long>(st.st_size);
    }
    closedir(d);
  }
  return size;
}

// The ways of writing that can be tried in `dir`: true with unnamed files, false without. A file
// system that offers none gives {false}; one that does gives {true, false}, or {true} where the
// filter cannot be installed. The filter is tried in a child so that it does not stay on the test
// process.
std::vector<bool> WriteModes(const std::string& dir) {
  const int fd = O_TMPFILE != 0 ? open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  if (fd < 0) return {false};
  close(fd);
  const pid_t pid = fork();
  if (pid == 0) _exit(RefuseUnnamedFiles() ? 0 : 1);
  int status = 1;
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, false};
  return {true};
}

bool IsRename(long call) {
#ifdef SYS_rename
  if (call == SYS_rename) return true;
#endif
  return call == SYS_renameat || call == SYS_renameat2;
}

namespace {

enum class LoopEnd { kActed, kEnded, kTimeUp, kUnsupported, kLost };

// Steps a stopped tracee from system call to system call, as RunTraced
// describes. `drain` runs at every stop.
// Whether the call about to be made opens an unnamed file.
bool OpensUnnamed(const __ptrace_syscall_info& info) {
  // O_TMPFILE contains the O_DIRECTORY bit, so all its bits are compared; a nonzero test would
  // also match the opening of a plain directory. The flags are argument 1 of open but 2 of openat,
  // which has a directory descriptor first.
  const auto& e = info.entry;
#ifdef SYS_open
  if (e.nr == SYS_open && (e.args[1] & O_TMPFILE) == static_cast<unsigned>(O_TMPFILE)) return true;
#endif
  return O_TMPFILE != 0 && e.nr == SYS_openat && (e.args[2] & O_TMPFILE) == static_cast<unsigned>(O_TMPFILE);
}

// `pid` must be stopped already and have PTRACE_O_TRACESYSGOOD set. `at` is asked at system call
// entries from the first sign of an unfinished page onwards, with a count from 0; 0 as its answer
// lets the program go on, anything else is the signal to send. `status` keeps the last wait
// status, which RunTraced records when the program has ended.
LoopEnd TraceLoop(pid_t pid, const std::string& dir, double deadline, const StopAction& at,
                  const std::function<void()>& drain, int& status) {
  bool watching = false;
  int entries = 0;
  int deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) return LoopEnd::kLost;
    // Cleared once handed over, or the same signal would be delivered again at the next resume.
    deliver = 0;
    if (waitpid(pid, &status, __WALL) != pid) return LoopEnd::kLost;
    drain();
    if (!WIFSTOPPED(status)) return LoopEnd::kEnded;
    if (Now() > deadline) return LoopEnd::kTimeUp;
    // TRACESYSGOOD adds 0x80 to the SIGTRAP of a system call stop (5 becomes 0x85), which tells it
    // from a real SIGTRAP.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // A signal of its own is passed on; a stop event of an attached
      // program is not a signal.
      if ((status >> 16) == 0) deliver = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return LoopEnd::kUnsupported;
    // A call stops on the way in and on the way out. Acting on the way in means the call has not
    // been carried out yet.
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    // Once true it stays true, so later calls are still offered after the page has been renamed
    // into place, and the directory is no longer read at each stop.
    if (!watching) watching = OpensUnnamed(info) || !UnfinishedPages(dir).empty();
    if (!watching) continue;
    const int sig = at(Stop{pid, entries++, static_cast<long>(info.entry.nr)});
    if (sig == 0) continue;
    // Sent before detaching, so it is already pending when the program runs on. SIGKILL ends even
    // a stopped tracee and needs no detach.
    kill(pid, sig);
    if (sig != SIGKILL) ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return LoopEnd::kActed;
  }
}

}  // namespace

Traced RunTraced(const Launch& launch, const std::string& dir, const StopAction& at) {
  Traced traced;
  const double deadline = Now() + launch.timeoutSeconds;
  const Child child = Spawn(launch, true);
  int status = 0;
  // The stop at exec.
  if (waitpid(child.pid, &status, 0) != child.pid || !WIFSTOPPED(status)) {
    Drain(child.out, traced.outcome.output);
    close(child.out);
    Record(status, traced.outcome);
    return traced;  // PTRACE_TRACEME refused, or exec failed
  }
  // EXITKILL takes the program down with the test process, so a crashed test leaves no stopped
  // child behind.
  if (ptrace(PTRACE_SETOPTIONS, child.pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(child.pid, SIGKILL);
    Finish(child, deadline, traced.outcome);
    return traced;
  }
  traced.supported = true;
  const LoopEnd end = TraceLoop(
      child.pid, dir, deadline, at, [&] { Drain(child.out, traced.outcome.output); }, status);
  traced.acted = end == LoopEnd::kActed;
  if (end == LoopEnd::kUnsupported) traced.supported = false;  // a kernel without PTRACE_GET_SYSCALL_INFO
  if (end == LoopEnd::kTimeUp) traced.outcome.hung = true;
  // TraceLoop has already collected this end with waitpid, so Finish, which would wait for the
  // process again, must not be called.
  if (end == LoopEnd::kEnded) {
    Drain(child.out, traced.outcome.output);
    close(child.out);
    Record(status, traced.outcome);
    return traced;
  }
  if (end != LoopEnd::kActed) kill(child.pid, SIGKILL);
  Finish(child, deadline, traced.outcome);  // killed, or let go
  return traced;
}

// PTRACE_SEIZE attaches without stopping, so the program is interrupted and its stop awaited; on
// true it stands still, as TraceSeized needs it. It is not this process's child, but a tracer may
// wait for it all the same.
bool Seize(pid_t pid) {
  if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) return false;
  int status = 0;
  if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, __WALL) != pid ||
      !WIFSTOPPED(status)) {
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return false;
  }
  return true;
}

SeizedEnd TraceSeized(pid_t pid, const std::string& dir, const StopAction& at, int timeoutSeconds) {
  int status = 0;
  const LoopEnd end = TraceLoop(
      pid, dir, Now() + timeoutSeconds, at, [] {}, status);
  switch (end) {
    case LoopEnd::kActed:
      return SeizedEnd::kActed;
    case LoopEnd::kEnded:
      return SeizedEnd::kEnded;
    case LoopEnd::kUnsupported:
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return SeizedEnd::kUnsupported;
    default:
      // Also reached when the tracee was lost. The program belongs to someone else, so it is let
      // go here rather than killed as in RunTraced.
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return SeizedEnd::kTimeUp;
  }
}

}  // namespace tamsek::test
