// The browser in a real terminal: one tmux server on a private socket with
// one pane that runs the program, send-keys to type, capture-pane to read
// the screen.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace tamsek::test {

inline bool Have(const std::string& program) {
  int status = -1;
  Shell("command -v " + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The screen's lines, without the spaces at their ends.
inline std::vector<std::string> ScreenLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = text.substr(start, nl - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What the shell's screen shows before the program starts.
inline const std::string kShellLine = "shell before tamsek";

// One tmux server on a private socket, with one 80 x 24 pane that runs the
// program inside a small script: it records stty -g before and after, the
// program's process id and its exit status. Recorded, every byte the pane
// is given from the start is kept too (Output).
class TmuxSession {
 public:
  // `options`: what the program is started with, words without quotes.
  explicit TmuxSession(const std::string& cwd, int columns = 80, int rows = 24, bool recorded = false,
                       const std::string& options = "")
      : cwd_(cwd) {
    // A shell with job control, as a user has: the program runs in a process
    // group of its own, which Ctrl+Z can stop. While it is stopped the script
    // waits for the test to say "resume", then brings it back with fg.
    const std::string w = work_.path() + "/";
    const std::string untilRecorded =
        recorded ? "while [ ! -e " + ShellQuote(w + "go") + " ]; do sleep 0.02; done\n" : "";
    test::WriteFile(w + "run", untilRecorded +
                                   "set -m; trap : INT\n"
                                   "printf '%s\\n' " +
                                   ShellQuote(kShellLine) +
                                   "\n"
                                   "cd " +
                                   ShellQuote(cwd_) + " && stty -g > " + ShellQuote(w + "before") +
                                   "\n"
                                   "sh -c 'echo $$ > " +
                                   w + "pid; exec " + TAMSEK_BINARY + (options.empty() ? "" : " " + options) +
                                   "'\n"
                                   "rc=$?\n"
                                   "while [ $rc -eq 148 ]; do\n"
                                   "  while [ ! -e " +
                                   ShellQuote(w + "resume") +
                                   " ]; do sleep 0.05; done\n"
                                   "  rm -f " +
                                   ShellQuote(w + "resume") +
                                   "; fg > /dev/null; rc=$?\n"
                                   "done\n"
                                   "echo $rc > " +
                                   ShellQuote(w + "rc.tmp") + "; stty -g > " + ShellQuote(w + "after") +
                                   "\n"
                                   "mv " +
                                   ShellQuote(w + "rc.tmp") + " " + ShellQuote(w + "rc") +
                                   "\n"
                                   "exec sleep 600\n");
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         ShellQuote("exec bash " + ShellQuote(w + "run")));
    if (recorded) {
      Tmux("pipe-pane -o -t 0 " + ShellQuote("cat > " + ShellQuote(w + "output")));
      test::WriteFile(w + "go", "");
    }
  }
  // What the pane was given so far (recorded sessions).
  std::string Output() const { return test::FileExists(work_ / "output") ? test::ReadFile(work_ / "output") : ""; }
  void Resume() const { test::WriteFile(work_ / "resume", ""); }
  ~TmuxSession() { Tmux("kill-server"); }

  std::string Tmux(const std::string& args) const {
    return Shell("LC_ALL=C.UTF-8 TERM=xterm tmux -u -f /dev/null -S " + ShellQuote(work_ / "socket") + " " + args +
                 " 2>/dev/null");
  }
  std::vector<std::string> Screen() const { return ScreenLines(Tmux("capture-pane -p -t 0")); }
  std::vector<std::string> ScreenWithColours() const { return ScreenLines(Tmux("capture-pane -p -e -t 0")); }
  void Keys(const std::string& keys) const { Tmux("send-keys -t 0 " + keys); }
  std::string Format(const std::string& format) const {
    std::string s = Tmux("display-message -p -t 0 " + ShellQuote(format));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  std::string Row(std::size_t row) const {
    const std::vector<std::string> screen = Screen();
    return row < screen.size() ? screen[row] : "";
  }

  // Waits (a few seconds at most) until the condition holds.
  static bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  bool UntilRow(std::size_t row, const std::string& text) const {
    return Until([&] { return Row(row) == text; });
  }
  bool UntilRowHas(std::size_t row, const std::string& text) const {
    return Until([&] { return Row(row).find(text) != std::string::npos; });
  }

  // The window row (0-9) standing on the cyan bar, or -1.
  int Highlighted() const {
    const std::vector<std::string> rows = ScreenWithColours();
    for (std::size_t r = 2; r < 12 && r < rows.size(); ++r) {
      if (rows[r].find("46m") != std::string::npos) return static_cast<int>(r) - 2;
    }
    return -1;
  }

  // Puts the highlight on the entry, one key at a time: keys that come while
  // the list is redrawn are dropped, as a held-down key's are.
  void Choose(int index) const {
    for (int from = Highlighted(); from != index; from = Highlighted()) {
      ASSERT_GE(from, 0);
      Keys(from < index ? "Down" : "Up");
      const int to = from < index ? from + 1 : from - 1;
      ASSERT_TRUE(Until([&] { return Highlighted() == to; })) << "highlight on " << to;
    }
  }

  pid_t Pid() const {
    std::string text;
    Until([&] {
      text = test::FileExists(work_ / "pid") ? test::ReadFile(work_ / "pid") : "";
      return !text.empty() && text.back() == '\n';
    });
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }
  std::string TerminalSettings() const { return Shell("stty -g -F " + Format("#{pane_tty}")); }

  // After the program: its exit status as the shell saw it, and the stty
  // settings recorded before and after it.
  int WaitForExit() const {
    if (!Until([&] { return test::FileExists(work_ / "rc"); })) return -1;
    return std::stoi(test::ReadFile(work_ / "rc"));
  }
  std::string Before() const { return test::ReadFile(work_ / "before"); }

  // The shell's own screen is back as it was, the cursor shown (after a
  // signal the shell may have said so below its line).
  bool ShellScreenBack() const {
    return Until([&] {
      const std::vector<std::string> screen = Screen();
      return Format("#{alternate_on}") == "0" && !screen.empty() && screen[0] == kShellLine &&
             Format("#{cursor_flag}") == "1";
    });
  }
  std::string After() const { return test::ReadFile(work_ / "after"); }

 private:
  test::TempDir work_;
  std::string cwd_;
};

}  // namespace tamsek::test
