// The built program in the browser on a pseudo-terminal of its own, 80 x 24:
// the test holds the terminal's other side, reads what the program draws,
// types keys, sends signals, and compares the terminal's modes before and
// after the run.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace tamsek::test {

struct TerminalLaunch {
  std::string cwd;
  std::vector<int> ignored;   // signals the program starts with ignored
  bool outputToPipe = false;  // standard output a pipe the test reads, not the terminal
};

class TerminalRun {
 public:
  explicit TerminalRun(const TerminalLaunch& launch);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Reads the program's output until it holds `text` at or after `from`
  // (false after the time).
  bool WaitFor(const std::string& text, std::size_t from = 0, int seconds = 10);
  const std::string& output() const { return output_; }
  void Type(const std::string& keys);
  // Stops the terminal's output (as Ctrl+S would with flow control on):
  // the program's writes to it wait, as on a terminal that does not read.
  void StopOutput();
  void StartOutput();
  // Takes one byte of the output pipe and closes it: the reader is gone.
  void CloseOutputPipeAfterOneByte();
  // The end of the program: true when it ended within the time; then the
  // exit status or the signal that ended it.
  bool WaitForEnd(int seconds, int& exitStatus, int& signal);
  // The terminal's modes now, and as the program found them.
  termios Modes() const;
  const termios& ModesBefore() const { return before_; }

 private:
  void Drain(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open by the test, to ask for the modes
  int pipe_ = -1;   // the output pipe's reading end
  bool ended_ = false;
  termios before_{};
  std::string output_;
};

bool SameModes(const termios& a, const termios& b);

}  // namespace tamsek::test
