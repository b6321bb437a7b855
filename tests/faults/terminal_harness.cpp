// POSIX only: runs the built program under ptrace, seccomp or a terminal.

#include "faults/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamsek::test {

namespace {

// Runs the program as a child on a new pseudo-terminal and gathers what it writes into one growing
// buffer. The constructor records the terminal's modes before it forks, so later comparisons have
// the untouched state. Output is read only while a caller waits: WaitFor and WaitForEnd poll in
// steps of 20 ms against a monotonic deadline. Callers check started() first, since a failed setup
// just leaves the pid at -1.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

TerminalRun::TerminalRun(const TerminalLaunch& launch) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  if (name == nullptr) return;
  const std::string slaveName = name;
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return;
  const winsize size{24, 80, 0, 0};
  ioctl(slave_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &before_);
  int out[2] = {-1, -1};
  if (launch.outputToPipe && pipe2(out, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    // A new session has no controlling terminal, which TIOCSCTTY requires of its caller.
    setsid();
    const int tty = open(slaveName.c_str(), O_RDWR);  // the controlling terminal
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(125);
    dup2(tty, 0);
    dup2(launch.outputToPipe ? out[1] : tty, 1);
    dup2(tty, 2);
    // Ignored signals and the signal mask survive execve, so the test runner's own settings are
    // cleared before the launch's list is applied.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    for (const int sig : launch.ignored) signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(launch.cwd.c_str()) != 0) _exit(125);
    char* argv[] = {const_cast<char*>(TAMSEK_BINARY), nullptr};
    char* envp[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>("TERM=xterm"), nullptr};
    execve(TAMSEK_BINARY, argv, envp);
    _exit(125);
  }
  pid_ = pid;
  if (launch.outputToPipe) {
    // With the parent's copy of the writing end closed, the pipe can report its end once the
    // program is gone.
    close(out[1]);
    pipe_ = out[0];
  }
}

TerminalRun::~TerminalRun() {
  // After WaitForEnd has reaped the child its pid may belong to another process, hence the check
  // of ended_.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (const int fd : {master_, slave_, pipe_}) {
    if (fd >= 0) close(fd);
  }
}

void TerminalRun::Drain(int timeoutMs) {
  const int from = pipe_ >= 0 ? pipe_ : master_;
  pollfd p{from, POLLIN, 0};
  // Everything there is once something came (or the time is up).
  for (int wait = timeoutMs; poll(&p, 1, wait) > 0; wait = 0) {
    char buf[4096];
    const ssize_t n = read(from, buf, sizeof buf);
    if (n <= 0) return;  // the terminal's other side is closed
    output_.append(buf, static_cast<std::size_t>(n));
  }
}

bool TerminalRun::WaitFor(const std::string& text, std::size_t from, int seconds) {
  const double deadline = Now() + seconds;
  // The search comes before the deadline, so text already gathered counts even with no time left.
  while (output_.find(text, from) == std::string::npos) {
    if (Now() > deadline) return false;
    Drain(20);
  }
  return true;
}

void TerminalRun::Type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }

void TerminalRun::StopOutput() { tcflow(slave_, TCOOFF); }
void TerminalRun::StartOutput() { tcflow(slave_, TCOON); }

void TerminalRun::CloseOutputPipeAfterOneByte() {
  char b;
  pollfd p{pipe_, POLLIN, 0};
  if (poll(&p, 1, 10000) > 0 && read(pipe_, &b, 1) == 1) output_.push_back(b);
  close(pipe_);
  // From here on Drain reads the terminal instead of the pipe.
  pipe_ = -1;
}

// An exit with status 1 gives exitStatus 1 and sig 0; death by SIGTERM gives -1 and SIGTERM.
// Draining between checks keeps a program with much to write from blocking on a full buffer, and
// the last Drain collects what it wrote just before ending.
bool TerminalRun::WaitForEnd(int seconds, int& exitStatus, int& sig) {
  const double deadline = Now() + seconds;
  exitStatus = -1;
  sig = 0;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      if (WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) sig = WTERMSIG(status);
      Drain(0);
      return true;
    }
    if (Now() > deadline) return false;
    Drain(20);
  }
}

termios TerminalRun::Modes() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

// Compares the flags and control characters field by field; line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tamsek::test
