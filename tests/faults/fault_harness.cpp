#include "faults/fault_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tamsek::test {

namespace {

constexpr int kSetupFailed = 125;

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// In the child, before exec: the conditions of the launch. Only calls that
// are safe after fork.
[[noreturn]] void StartChild(const Launch& launch, int outFd, bool traced) {
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(outFd, 2) < 0) _exit(kSetupFailed);
  // The signals the program is tested with must reach it with their
  // default meaning, whatever the test runner ignores or blocks.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
  for (const int sig : launch.ignored) signal(sig, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (launch.fileSizeLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetupFailed);
  }
  if (launch.asUser) {
    if (setgroups(0, nullptr) != 0 && errno != EPERM) _exit(kSetupFailed);
    if (setgid(launch.uid) != 0 || setuid(launch.uid) != 0) _exit(kSetupFailed);
    if (getuid() != launch.uid) _exit(kSetupFailed);
  }
  if (chdir(launch.cwd.c_str()) != 0) _exit(kSetupFailed);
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
  char* plainEnvp[] = {envp[0], envp[1], nullptr};
  for (const int fd : launch.closed) close(fd);
  execve(binary.c_str(), argv.data(), traced ? envp : plainEnvp);
  _exit(kSetupFailed);
}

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

Child Spawn(const Launch& launch, bool traced) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) StartChild(launch, pipeFds[1], traced);
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  return {pid, pipeFds[0]};
}

// Waits for the end of a child that is not traced (any more), reading its
// output; kills it at the deadline.
void Finish(const Child& child, double deadline, Outcome& outcome) {
  int status = 0;
  for (;;) {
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
    poll(&p, 1, 10);
  }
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
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

enum class LoopEnd { kActed, kEnded, kTimeUp, kUnsupported, kLost };

// Steps a stopped tracee from system call to system call, as RunTraced
// describes. `drain` runs at every stop.
LoopEnd TraceLoop(pid_t pid, const std::string& dir, double deadline, const std::function<int(int entry)>& at,
                  const std::function<void()>& drain, int& status) {
  bool watching = false;
  int entries = 0;
  int deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) return LoopEnd::kLost;
    deliver = 0;
    if (waitpid(pid, &status, __WALL) != pid) return LoopEnd::kLost;
    drain();
    if (!WIFSTOPPED(status)) return LoopEnd::kEnded;
    if (Now() > deadline) return LoopEnd::kTimeUp;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // A signal of its own is passed on; a stop event of an attached
      // program is not a signal.
      if ((status >> 16) == 0) deliver = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return LoopEnd::kUnsupported;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    if (!watching) watching = !UnfinishedPages(dir).empty();
    if (!watching) continue;
    const int sig = at(entries++);
    if (sig == 0) continue;
    kill(pid, sig);
    if (sig != SIGKILL) ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return LoopEnd::kActed;
  }
}

}  // namespace

Traced RunTraced(const Launch& launch, const std::string& dir, const std::function<int(int entry)>& at) {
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

SeizedEnd TraceSeized(pid_t pid, const std::string& dir, const std::function<int(int entry)>& at, int timeoutSeconds) {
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
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return SeizedEnd::kTimeUp;
  }
}

}  // namespace tamsek::test
