// The browser in a real terminal: tmux runs it, send-keys types, and
// capture-pane reads the screen. The terminal's settings (stty -g) must be
// the same after the program as before it, however it ended.
// POSIX only: drives the built program through a pipe or a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "interactive_test_support.h"
#include "support/test_support.h"
#include "tmux_session.h"

namespace tamsek {
namespace {

using test::Have;
using test::kShellLine;
using test::Shell;
using test::ShellQuote;
using test::TmuxSession;

// A tree with text files, a subdirectory, a directory named "ソ" (Shift-JIS
// 0x83 0x5C) and a text that begins with escape sequences.
class TmuxTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so the tree is built afresh and no test
  // sees another's pages or removed directories. GTEST_SKIP returns from here, and the test body
  // is then not run.
  void SetUp() override {
    if (!Have("tmux") || !Have("bash")) GTEST_SKIP() << "tmux (and bash) are needed";
    test::WriteFile(dir_ / "memo.txt", test::Sjis(u8"メモの題\n本文です\n"));
    // A title change, a clear-screen and a switch to red: had the browser passed them on, the pane
    // title would be PWNED and the frame wiped. The walk test expects a space for each control
    // byte, so BEL followed by ESC becomes two spaces before "[2J".
    test::WriteFile(dir_ / "evil.txt", "\x1b]0;PWNED\x07\x1b[2J\x1b[31mred");
    mkdir((dir_ / "sub").c_str(), 0755);
    test::WriteFile(dir_ / "sub/inner.txt", "inner\n");
    mkdir((dir_ / kSo).c_str(), 0755);
    home_ = test::DosDirectory(dir_.path());
    // The expected order is computed by name, not taken from creation order: EVIL.TXT sorts before
    // MEMO.TXT, and among the directories ".." comes first, then SUB, then ソ, whose first byte
    // 0x83 is above any ASCII letter. That gives the indexes evil 0, memo 1, ".." 2, sub 3, ソ 4.
    texts_ = test::ListedOrder(dir_.path(), {"memo.txt", "evil.txt"});
    dirs_ = test::ListedOrder(dir_.path(), {"..", "sub", kSo});
  }

  // Index of an entry in the browser's list of the test directory.
  int IndexOf(const std::string& name) const {
    // Texts stand before directories, so a directory's index is its place in dirs_ plus the number
    // of texts: sub is 1 + 2 = 3. On the screen, entry i stands on row 2 + i while the list is not
    // scrolled.
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i] == name) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < dirs_.size(); ++i) {
      if (dirs_[i] == name) return static_cast<int>(texts_.size() + i);
    }
    return -1;
  }

  // Row 12 is compared whole, so this fits only a session whose browser stands in dir_; tests that
  // start deeper wait for their own row 12.
  bool UntilStarted(const TmuxSession& t) const { return t.UntilRowHas(0, "Velmor TAMSEK") && t.UntilRow(12, home_); }

  static constexpr const char* kSo = "\xe3\x82\xbd";  // ソ
  test::TempDir dir_;
  std::string home_;
  // Host names as they were listed in SetUp. The vectors do not follow later changes of the tree,
  // but removing a directory leaves the indexes of the texts right, as these come first.
  std::vector<std::string> texts_;
  std::vector<std::string> dirs_;
};

// One session carries the whole walk: every part starts from the directory, highlight and report
// that the part before it left.
TEST_F(TmuxTest, WalkConvertAndQuitWithEsc) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));

  // One snapshot serves the layout checks below. Lines() has cut the trailing spaces, so the
  // expected rows end at their last visible character.
  const std::vector<std::string> screen = t.Screen();
  EXPECT_EQ(screen[0], " Velmor TAMSEK  Ver99B                                            終了:ESC or Q");
  EXPECT_EQ(screen[1], "---ﾌｧｲﾙ名-------日付---時刻----ﾌｧｲﾙ内容-----------------------------------------");
  EXPECT_EQ(screen[12], home_);
  EXPECT_EQ(screen[14], " CHTMLに変換するﾌｧｲﾙを選びEnterｷｰを押します");
  EXPECT_EQ(screen[15], " 変換されたﾌｧｲﾙは 同じファイル名で xxxx.htm になります");
  // The 14 bytes are one mark column, eight for the name, four for the extension and one space.
  const std::string memoRow = screen[2 + IndexOf("memo.txt")];
  EXPECT_EQ(memoRow.substr(0, 14), " memo    .txt ");
  // The line break between title and body is shown as a single space.
  EXPECT_NE(memoRow.find("メモの題 本文です"), std::string::npos) << memoRow;
  // The escape sequences of evil.txt are shown, not obeyed.
  EXPECT_NE(screen[2 + IndexOf("evil.txt")].find(" ]0;PWNED  [2J [31mred"), std::string::npos);
  EXPECT_NE(t.Format("#{pane_title}"), "PWNED");
  // The parent's "←" keeps the columns: "<DIR>" in column 9.
  EXPECT_EQ(screen[2 + IndexOf("..")].substr(0, 1 + 3 + 7 + 5), " ←       <DIR>");
  // substr counts bytes, the screen counts cells. ソ takes three bytes but two cells, one cell more
  // than "←", so six spaces instead of seven bring "<DIR>" to the same column: 1 + 2 + 6 = 9.
  EXPECT_EQ(screen[2 + IndexOf(kSo)].substr(0, 1 + 3 + 6 + 5), " ソ      <DIR>");
  EXPECT_EQ(t.Format("#{cursor_flag}"), "0") << "the cursor is hidden";
  EXPECT_EQ(t.Format("#{alternate_on}"), "1") << "on the alternate screen";
  EXPECT_NE(t.TerminalSettings(), t.Before()) << "raw keys while the browser runs";

  EXPECT_EQ(t.Highlighted(), 0);
  t.Keys("Down");
  // The key is handled in another process after send-keys has returned, so the result has to be
  // polled for, not read once.
  EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == 1; }));
  t.Keys("Up");
  EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == 0; }));
  // Keys without a meaning here change nothing.
  t.Keys("Home End PgUp Right IC DC F5 a K");
  t.Keys("Up");
  EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == 0; }));
  EXPECT_EQ(t.Row(12), home_);

  // Enter on memo.txt: the page, the report from row 17, the mark.
  t.Choose(IndexOf("memo.txt"));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(17, "変換が終了しました")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRowHas(18, "memo.txt"));
  EXPECT_TRUE(t.UntilRowHas(19, "memo.htm"));
  EXPECT_TRUE(test::FileExists(dir_ / "memo.htm"));
  // The page keeps the Shift-JIS of its text, so the title is looked for in those bytes.
  EXPECT_NE(test::ReadFile(dir_ / "memo.htm").find(test::Sjis(u8"メモの題")), std::string::npos);
  EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(IndexOf("memo.txt")), "･memo    .txt"));
  EXPECT_EQ(t.Highlighted(), IndexOf("memo.txt")) << "the highlight stays on the converted file";

  // Into sub and back with "←".
  t.Choose(IndexOf("sub"));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, home_ + "\\sub"));
  EXPECT_TRUE(t.Row(17).empty()) << "the first key cleared the report";
  EXPECT_TRUE(t.UntilRowHas(2, "inner   .txt"));
  EXPECT_EQ(t.Row(3).substr(0, 1 + 3), " ←");
  EXPECT_EQ(t.Highlighted(), 0);
  // IndexOf knows only the test directory. In sub the one text is entry 0 and "←" entry 1.
  t.Choose(1);
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, home_));

  // Into ソ, whose second byte is the backslash, and back.
  t.Choose(IndexOf(kSo));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, home_ + "\\ソ"));
  EXPECT_TRUE(t.UntilRowHas(2, "←"));
  // The directory is empty, so "←" is the first entry and already highlighted. Going up must cut
  // the path before the whole character: a cut at the last 0x5C byte would split ソ and not reach
  // home_.
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, home_));

  t.Keys("Escape");
  // The script writes the settings to "after" before it moves "rc" into place, so After() may be
  // read only once this wait has succeeded.
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_EQ(t.After(), t.Before());
  EXPECT_TRUE(t.ShellScreenBack()) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  // The shell's line fills row 0, which leaves its cursor at the start of row 1.
  EXPECT_EQ(t.Format("#{cursor_y}") + "," + t.Format("#{cursor_x}"), "1,0") << "where the shell had it";
  for (std::size_t row = 1; row < 24; ++row) EXPECT_EQ(t.Row(row), "") << "nothing of the browser on row " << row;
}

TEST_F(TmuxTest, LeftAndBackspaceGoUpToTheDirectoryJustLeft) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t));
  for (const char* up : {"BSpace", "Left", "C-h"}) {
    t.Choose(IndexOf("sub"));
    t.Keys("Enter");
    ASSERT_TRUE(t.UntilRow(12, home_ + "\\sub")) << up;
    // Inside sub the highlight starts at the top, so finding it on sub's own index after going up
    // shows that the browser moved it there.
    EXPECT_EQ(t.Highlighted(), 0) << up;
    t.Keys(up);
    ASSERT_TRUE(t.UntilRow(12, home_)) << up;
    EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == IndexOf("sub"); })) << up;
    t.Choose(0);
  }
  t.Keys("q");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxTest, DirectoriesRemovedSinceTheyWereListed) {
  const std::string kCannotEnter = "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘに入れません";
  // Entering one that has gone: the browser stays, the next key clears the message.
  {
    TmuxSession t(dir_.path());
    ASSERT_TRUE(UntilStarted(t));
    // The entry is chosen while it still exists; the browser goes on showing its old list after
    // the rmdir.
    t.Choose(IndexOf(kSo));
    ASSERT_EQ(rmdir((dir_ / kSo).c_str()), 0);
    t.Keys("Enter");
    ASSERT_TRUE(t.UntilRow(17, kCannotEnter)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
    EXPECT_EQ(t.Row(12), home_);
    t.Keys("Up");
    EXPECT_TRUE(t.UntilRow(17, ""));
    t.Keys("q");
    EXPECT_EQ(t.WaitForExit(), 1);
  }
  // The directory browsed goes, and its parent with it: up to the nearest
  // one that is left, once the browser looks again (after a job).
  ASSERT_EQ(mkdir((dir_ / "sub/deeper").c_str(), 0755), 0);
  test::WriteFile(dir_ / "sub/deeper/t.txt", "text\n");
  TmuxSession t(dir_ / "sub/deeper");
  // UntilStarted would wait for home_ here, so the deeper path and its text are awaited directly.
  ASSERT_TRUE(t.UntilRow(12, home_ + "\\sub\\deeper"));
  ASSERT_TRUE(t.UntilRowHas(2, "t       .txt"));
  test::Shell("rm -rf " + ShellQuote(dir_ / "sub"));
  // t.txt is the first entry and highlighted, so Enter starts a job on a file that has gone.
  // Afterwards the browser finds neither deeper nor sub and ends up in home_.
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, home_)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRow(17, kCannotEnter)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(IndexOf("memo.txt")), "memo    .txt"));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_EQ(t.After(), t.Before());
}

TEST_F(TmuxTest, AResizedWindowGetsTheWholeFrameAgain) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t));
  // Entry 1 instead of the default 0, so a redraw that reset the highlight would be noticed.
  t.Choose(IndexOf("memo.txt"));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(17, "変換が終了しました"));
  // Whatever the terminal shows, a new size draws it all again, the report
  // that no key has cleared yet too.
  Shell("printf '\\033[2J\\033[Hgarbled' > " + t.Format("#{pane_tty}"));
  // The garbling has to be on the screen before the resize, or the redraw could come first and be
  // overwritten.
  ASSERT_TRUE(t.UntilRow(0, "garbled"));
  t.Tmux("resize-window -t 0 -x 100 -y 30");
  ASSERT_TRUE(UntilStarted(t)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRowHas(1, "ﾌｧｲﾙ名"));
  EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(IndexOf("memo.txt")), "memo    .txt"));
  EXPECT_TRUE(t.UntilRowHas(14, "CHTMLに変換する"));
  EXPECT_TRUE(t.UntilRowHas(15, "xxxx.htm"));
  EXPECT_EQ(t.Highlighted(), IndexOf("memo.txt")) << "the highlight where it was";
  EXPECT_TRUE(t.UntilRow(17, "変換が終了しました"));
  EXPECT_TRUE(t.UntilRowHas(18, "memo.txt"));
  EXPECT_EQ(t.Format("#{cursor_flag}"), "0");
  // Too small: one line says so; large enough again, the frame is back.
  const std::string tooSmall = "画面が小さすぎます: 80x24以上にしてください  ESC:終了";
  struct Size {
    int columns, rows;
    std::string line;
  };
  // The first two sizes miss the minimum by one column and by one row. At 40 columns the message
  // is cut after 39 cells (18 + 2 + 5 + 14), since the next character needs two and only one is
  // left.
  for (const Size& size :
       {Size{79, 24, tooSmall}, Size{80, 23, tooSmall}, Size{40, 10, "画面が小さすぎます: 80x24以上にしてくだ"}}) {
    t.Tmux("resize-window -t 0 -x " + std::to_string(size.columns) + " -y " + std::to_string(size.rows));
    ASSERT_TRUE(t.UntilRow(0, size.line)) << size.columns << "x" << size.rows << "\n"
                                          << test::Utf8(t.Tmux("capture-pane -p -t 0"));
    EXPECT_EQ(t.Row(1), "") << "one line";
    // Exactly 80x24 is large enough. No key has been pressed, so highlight and report must both
    // return.
    t.Tmux("resize-window -t 0 -x 80 -y 24");
    ASSERT_TRUE(UntilStarted(t)) << size.columns << "x" << size.rows;
    EXPECT_TRUE(t.UntilRowHas(15, "xxxx.htm"));
    EXPECT_EQ(t.Highlighted(), IndexOf("memo.txt"));
    EXPECT_TRUE(t.UntilRow(17, "変換が終了しました"));
  }
  t.Keys("q");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxTest, InATooSmallWindowOnlyEscCounts) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t));
  t.Choose(IndexOf("memo.txt"));
  t.Tmux("resize-window -t 0 -x 60 -y 20");
  ASSERT_TRUE(t.UntilRowHas(0, "画面が小さすぎます"));
  // Enter would convert memo.txt, q would quit: both are dropped.
  t.Keys("Enter q Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
  // Looked at after the exit, when no conversion can still be under way.
  EXPECT_FALSE(test::FileExists(dir_ / "memo.htm"));
  EXPECT_EQ(t.After(), t.Before());
  EXPECT_TRUE(t.ShellScreenBack());
}

TEST_F(TmuxTest, StartedInATooSmallWindowTheBrowserWaitsForALargerOne) {
  TmuxSession t(dir_.path(), 70, 24);
  ASSERT_TRUE(t.UntilRowHas(0, "画面が小さすぎます")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  t.Tmux("resize-window -t 0 -x 80 -y 24");
  ASSERT_TRUE(UntilStarted(t));
  EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(IndexOf("memo.txt")), "memo    .txt"));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxTest, PageDownIsTakenAsQLikeOnAPcKeyboard) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t));
  t.Keys("PgDn");
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_EQ(t.After(), t.Before());
  EXPECT_TRUE(t.ShellScreenBack());
}

TEST_F(TmuxTest, SignalsGiveTheTerminalBack) {
  struct Case {
    const char* what;
    int signal;  // 0: Ctrl+C typed
  };
  for (const Case& c : {Case{"Ctrl+C", 0}, Case{"SIGINT", SIGINT}, Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}}) {
    TmuxSession t(dir_.path());
    ASSERT_TRUE(UntilStarted(t)) << c.what;
    if (c.signal == 0) {
      t.Keys("C-c");
    } else {
      // The script's sh writes its own process id and then execs the program, so the id is the
      // program's and the signal does not go to the shell around it.
      kill(t.Pid(), c.signal);
    }
    // A shell reports death by signal n as 128 + n: 130 for SIGINT, 143 for SIGTERM, 129 for
    // SIGHUP.
    EXPECT_EQ(t.WaitForExit(), 128 + (c.signal == 0 ? SIGINT : c.signal)) << c.what;
    EXPECT_EQ(t.After(), t.Before()) << c.what;
    EXPECT_TRUE(t.ShellScreenBack()) << c.what << "\n" << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  }
}

TEST_F(TmuxTest, AReportStillShownStaysOnTheShellScreenWhenASignalEndsTheBrowser) {
  for (const char* how : {"C-c", "SIGTERM", "Escape"}) {
    TmuxSession t(dir_.path());
    ASSERT_TRUE(UntilStarted(t));
    t.Choose(IndexOf("memo.txt"));
    t.Keys("Enter");
    ASSERT_TRUE(t.UntilRow(17, "変換が終了しました")) << how;
    // "C-c" and "Escape" are tmux key names and can be typed as they are; SIGTERM has to be sent
    // to the process.
    if (std::string(how) == "SIGTERM") {
      kill(t.Pid(), SIGTERM);
    } else {
      t.Keys(how);
    }
    // The status differs with the way out, and SignalsGiveTheTerminalBack checks it; here the wait
    // only makes sure that the program has ended.
    t.WaitForExit();
    ASSERT_TRUE(t.ShellScreenBack()) << how;
    // ESC is a key: it cleared the report first.
    const bool kept = std::string(how) != "Escape";
    // What stood on rows 17 to 19 of the frame now follows the shell's line on rows 1 to 3.
    EXPECT_EQ(t.Row(1), kept ? "変換が終了しました" : "") << how << "\n" << test::Utf8(t.Tmux("capture-pane -p -t 0"));
    EXPECT_EQ(t.Row(2).find("memo.txt") != std::string::npos, kept) << how;
    EXPECT_EQ(t.Row(3).find("memo.htm") != std::string::npos, kept) << how;
    // The rounds share dir_, so the page is removed to let the next one start from the same tree.
    test::Shell("rm -f " + ShellQuote(dir_ / "memo.htm"));
  }
}

TEST_F(TmuxTest, SuspendedAndResumedTheScreenWorksAgain) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t));
  const pid_t pid = t.Pid();
  t.Keys("C-z");
  ASSERT_TRUE(TmuxSession::Until([&] {
    const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the command name, which stands in parentheses and may itself
    // contain spaces or ")". Searching from the end finds the closing one: in "123 (x) T" the
    // letter is two characters after it, and T means stopped.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && stat.substr(close + 2, 1) == "T";
  })) << "stopped";
  EXPECT_EQ(t.TerminalSettings(), t.Before()) << "given back while stopped";
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(t.Format("#{alternate_on}"), "0") << "the shell's screen while stopped";
  EXPECT_EQ(t.Row(0), kShellLine);

  // Whatever the terminal showed meanwhile, the program draws it all again.
  Shell("printf '\\033[2J\\033[Hshell output' > " + t.Format("#{pane_tty}"));
  ASSERT_TRUE(t.UntilRow(0, "shell output"));
  // The script polls for this file after the stop (status 148, 128 + SIGTSTP) and then brings the
  // program back with fg.
  t.Resume();
  ASSERT_TRUE(UntilStarted(t)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(IndexOf("memo.txt")), "memo    .txt"));
  EXPECT_NE(t.TerminalSettings(), t.Before()) << "raw keys again";
  EXPECT_EQ(t.Format("#{cursor_flag}"), "0");
  EXPECT_EQ(t.Format("#{alternate_on}"), "1");

  // Enter arrives as CR again (a line feed would move the highlight down).
  t.Choose(IndexOf("memo.txt"));
  t.Keys("Enter");
  EXPECT_TRUE(t.UntilRow(17, "変換が終了しました"));
  t.Keys("q");
  EXPECT_EQ(t.WaitForExit(), 1);
  // The settings must survive the stop and the second switch to raw keys too, not just a plain
  // run.
  EXPECT_EQ(t.After(), t.Before());
}

}  // namespace
}  // namespace tamsek
