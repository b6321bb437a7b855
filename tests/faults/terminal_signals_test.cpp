// The browser on a terminal, ended by the signals that end a process, by the
// loss of its output and by a signal while the terminal does not read: the
// terminal's modes are given back as they were found, the cursor is shown
// where the bytes can go out, and the program ends as the signal would
// have ended it.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "faults/terminal_harness.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::SameModes;
using test::TempDir;
using test::TerminalLaunch;
using test::TerminalRun;
using test::WriteFile;

// The list is drawn and the program waits for a key.
const std::string kListDrawn = "memo    .txt";
const std::string kCursorShown = "\x1b[?25h";

class TerminalSignals : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(dir_ / "memo.txt", "title\nbody\n"); }
  TerminalLaunch Launch() const { return {dir_.path(), {}, false}; }

  TempDir dir_;
};

TEST_F(TerminalSignals, EveryEndingSignalGivesTheTerminalBack) {
  for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGTERM, SIGHUP, SIGXCPU, SIGRTMIN + 2}) {
    TerminalRun run(Launch());
    if (!run.started()) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_TRUE(run.WaitFor(kListDrawn)) << strsignal(sig);
    kill(run.pid(), sig);
    int status = -1;
    int ended = 0;
    ASSERT_TRUE(run.WaitForEnd(10, status, ended)) << strsignal(sig);
    EXPECT_EQ(ended, sig) << strsignal(sig);
    EXPECT_TRUE(SameModes(run.Modes(), run.ModesBefore())) << strsignal(sig);
    const std::string& out = run.output();
    EXPECT_NE(out.find(kCursorShown, out.rfind("\x1b[?25l")), std::string::npos) << strsignal(sig);
  }
}

TEST_F(TerminalSignals, ASignalIgnoredAtStartStaysIgnored) {
  TerminalLaunch launch = Launch();
  launch.ignored = {SIGUSR1, SIGALRM, SIGTERM};
  TerminalRun run(launch);
  if (!run.started()) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(run.WaitFor(kListDrawn));
  for (const int sig : launch.ignored) kill(run.pid(), sig);
  const std::size_t drawn = run.output().size();
  run.Type("x");  // a redraw: the program still takes keys
  ASSERT_TRUE(run.WaitFor(kListDrawn, drawn));
  run.Type("\x1b");
  int status = -1;
  int ended = 0;
  ASSERT_TRUE(run.WaitForEnd(10, status, ended)) << test::Utf8(run.output());
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(SameModes(run.Modes(), run.ModesBefore()));
}

// `tamsek | head -c1`, then a key: the output has nobody to read it. The
// write fails (no SIGPIPE), and the browser ends as after ESC.
TEST_F(TerminalSignals, OutputWithoutAReaderEndsTheBrowser) {
  TerminalLaunch launch = Launch();
  launch.outputToPipe = true;
  TerminalRun run(launch);
  if (!run.started()) GTEST_SKIP() << "no pseudo-terminal here";
  run.CloseOutputPipeAfterOneByte();
  run.Type("x");
  int status = -1;
  int ended = 0;
  ASSERT_TRUE(run.WaitForEnd(10, status, ended));
  EXPECT_EQ(ended, 0) << strsignal(ended);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(SameModes(run.Modes(), run.ModesBefore()));
}

// A terminal that does not read what it is sent: the end signals still end
// the program, its modes given back, the bytes that cannot go out skipped.
TEST_F(TerminalSignals, AStalledTerminalCannotHoldTheProgram) {
  for (const int sig : {SIGTERM, SIGINT}) {
    TerminalRun run(Launch());
    if (!run.started()) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_TRUE(run.WaitFor(kListDrawn)) << strsignal(sig);
    run.StopOutput();
    run.Type("x");  // the redraw now waits for the terminal
    kill(run.pid(), sig);
    int status = -1;
    int ended = 0;
    const bool done = run.WaitForEnd(10, status, ended);
    run.StartOutput();
    ASSERT_TRUE(done) << strsignal(sig) << " did not end the program";
    EXPECT_EQ(ended, sig) << strsignal(sig);
    EXPECT_TRUE(SameModes(run.Modes(), run.ModesBefore())) << strsignal(sig);
  }
}

}  // namespace
}  // namespace tamsek
