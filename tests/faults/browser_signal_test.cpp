// The browser in a real terminal (tmux), ended by a signal while it writes a
// page: the terminal is given back as it was, with the cursor shown, the
// page is the old one and no unfinished page file is left. The program is
// held at the write by attaching to it with ptrace.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "faults/fault_harness.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::UnfinishedPages;
using test::WriteFile;

using test::ShellQuote;

using test::Shell;

bool Until(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A private tmux server whose one 80 x 24 pane runs the program from a
// script that records stty -g before and after it, its process id and its
// exit status.
class Terminal {
 public:
  explicit Terminal(const std::string& cwd) {
    const std::string w = work_.path() + "/";
    WriteFile(w + "run", "cd " + ShellQuote(cwd) + " && stty -g > " + ShellQuote(w + "before") + "\nsh -c 'echo $$ > " +
                             ShellQuote(w + "pid") + "; exec " + TAMSEK_BINARY + "'\necho $? > " +
                             ShellQuote(w + "rc.tmp") + "; stty -g > " + ShellQuote(w + "after") + "; mv " +
                             ShellQuote(w + "rc.tmp") + " " + ShellQuote(w + "rc") + "\nexec sleep 600\n");
    Tmux("new-session -d -x 80 -y 24 " + ShellQuote("exec bash " + ShellQuote(w + "run")));
  }
  ~Terminal() { Tmux("kill-server"); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string Tmux(const std::string& args) const {
    return Shell("LC_ALL=C.UTF-8 TERM=xterm tmux -u -f /dev/null -S " + ShellQuote(work_ / "socket") + " " + args +
                 " 2>/dev/null");
  }
  std::string Screen() const { return Tmux("capture-pane -p -t 0"); }
  std::string Format(const std::string& format) const {
    std::string s = Tmux("display-message -p -t 0 " + ShellQuote(format));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  pid_t Pid() const {
    std::string text;
    Until([&] {
      text = FileExists(work_ / "pid") ? ReadFile(work_ / "pid") : "";
      return !text.empty() && text.back() == '\n';
    });
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }
  int WaitForExit() const {
    if (!Until([&] { return FileExists(work_ / "rc"); })) return -1;
    return std::stoi(ReadFile(work_ / "rc"));
  }
  std::string Before() const { return ReadFile(work_ / "before"); }
  std::string After() const { return ReadFile(work_ / "after"); }

 private:
  TempDir work_;
};

TEST(BrowserSignals, EndedWhileWritingAPage) {
  int status = -1;
  Shell("command -v tmux >/dev/null 2>&1 && command -v bash >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "tmux (and bash) are needed";
  const std::string oldPage = "<HTML>the page as it was\r\n";
  std::string source;
  for (int i = 0; i < 128; ++i) source += std::string(63, '\t') + "\n";  // a page of about 64 KiB

  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    TempDir dir;
    WriteFile(dir / "big.txt", source);  // the only entry: the highlight is on it
    WriteFile(dir / "big.htm", oldPage);
    Terminal t(dir.path());
    ASSERT_TRUE(Until([&] { return t.Screen().find("big     .txt") != std::string::npos; })) << strsignal(sig) << ":\n"
                                                                                             << t.Screen();
    const pid_t pid = t.Pid();
    ASSERT_GT(pid, 0);
    if (!test::Seize(pid)) GTEST_SKIP() << "ptrace cannot attach here";
    t.Tmux("send-keys -t 0 Enter");  // waits in the terminal until the program reads it
    long unfinished = -1;
    const auto end = test::TraceSeized(
        pid, dir.path(),
        [&](const test::Stop& s) {
          unfinished = test::UnfinishedSize(s.pid, dir.path());
          return unfinished > 0 ? sig : 0;  // once part of the page is on disk
        },
        20);
    if (end == test::SeizedEnd::kUnsupported) GTEST_SKIP() << "no PTRACE_GET_SYSCALL_INFO here";
    ASSERT_EQ(end, test::SeizedEnd::kActed) << strsignal(sig);
    EXPECT_GT(unfinished, 0);
    EXPECT_EQ(t.WaitForExit(), 128 + sig) << strsignal(sig);
    EXPECT_EQ(t.After(), t.Before()) << strsignal(sig);
    EXPECT_EQ(t.Format("#{cursor_flag}"), "1") << strsignal(sig) << ": the cursor is shown again";
    EXPECT_EQ(UnfinishedPages(dir.path()), std::vector<std::string>{}) << strsignal(sig);
    EXPECT_EQ(ReadFile(dir / "big.htm"), oldPage) << strsignal(sig);
  }
}

}  // namespace
}  // namespace tamsek
