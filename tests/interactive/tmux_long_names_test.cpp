// The browser in a directory as a Linux user has one: long names shown
// under their aliases, Japanese names, mixed case, more names than the list
// holds, all in the order of their 8.3 names.
// POSIX only: drives the built program through a pipe or a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "interactive_test_support.h"
#include "support/test_support.h"
#include "tmux_session.h"

namespace tamsek {
namespace {

using test::TmuxSession;

const std::string kHaru = "春の大売り出し";  // 春の大 is 6 bytes in Shift-JIS

class TmuxLongNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Have("tmux") || !test::Have("bash")) GTEST_SKIP() << "tmux (and bash) are needed";
    test::WriteFile(dir_ / "newsletter.txt", "News\n");
    test::WriteFile(dir_ / (kHaru + ".txt"), test::Sjis(u8"春です\n"));
    test::WriteFile(dir_ / "Memo.Txt", "memo\n");
    test::WriteFile(dir_ / "README.txt", "readme\n");
    test::WriteFile(dir_ / ".hidden.txt", "hidden\n");
    mkdir((dir_ / "Documents").c_str(), 0755);
    test::WriteFile(dir_ / "Documents/inner.txt", "inner\n");
    home_ = test::DosDirectory(dir_.path());
  }

  bool UntilStarted(const TmuxSession& t, const std::string& directoryRow) const {
    return t.UntilRowHas(0, "Velmor TAMSEK") && t.UntilRow(12, directoryRow);
  }

  // The list of the directory: texts by their 8.3 names, then "←" and the
  // directory.
  enum Row { kMemo, kNewsletter, kReadme, kHaruIndex, kParent, kDocuments };

  test::TempDir dir_;
  std::string home_;
};

TEST_F(TmuxLongNames, ListedInOrderUnderTheirAliases) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t, home_)) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  const std::vector<std::string> screen = t.Screen();
  const std::vector<std::string> expected = {" memo    .txt", " newsle~1.txt",  " readme  .txt",
                                             " 春の大~1.txt", " ←       <DIR>", " docume~1<DIR>"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(screen[2 + i].substr(0, expected[i].size()), expected[i]) << i << ": " << screen[2 + i];
  }
  EXPECT_EQ(screen[2 + expected.size()], "") << "nothing more: the dot file stays hidden";
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_TRUE(t.ShellScreenBack());
}

TEST_F(TmuxLongNames, ALongNamedFileGetsItsLongNamedPageAndItsMark) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t, home_));
  struct Case {
    int index;
    std::string page;
    std::string marked;
  };
  for (const Case& c :
       {Case{kNewsletter, "newsletter.htm", "･newsle~1.txt"}, Case{kHaruIndex, kHaru + ".htm", "･春の大~1.txt"}}) {
    t.Choose(c.index);
    t.Keys("Enter");
    ASSERT_TRUE(t.UntilRow(17, "変換が終了しました")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
    EXPECT_TRUE(test::FileExists(dir_ / c.page)) << c.page;
    EXPECT_TRUE(t.UntilRowHas(2 + static_cast<std::size_t>(c.index), c.marked)) << c.marked;
  }
  // The pages stand beside their texts under the long names alone.
  std::vector<std::string> pages;
  for (const std::string& name : test::ListDir(dir_.path())) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".htm") pages.push_back(name);
  }
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::string>{"newsletter.htm", kHaru + ".htm"}));
  t.Keys("q");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxLongNames, ALongNamedDirectoryEnteredAndLeftWithTheHighlightBackOnIt) {
  {
    TmuxSession t(dir_.path());
    ASSERT_TRUE(UntilStarted(t, home_));
    for (const char* up : {"Enter", "BSpace", "Left"}) {
      t.Choose(kDocuments);
      t.Keys("Enter");
      ASSERT_TRUE(t.UntilRow(12, home_ + "\\docume~1")) << up;
      EXPECT_TRUE(t.UntilRowHas(2, " inner   .txt"));
      if (std::string(up) == "Enter") t.Choose(1);  // "←" after inner.txt
      t.Keys(up);
      ASSERT_TRUE(t.UntilRow(12, home_)) << up;
      EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == kDocuments; })) << up;
    }
    t.Keys("Escape");
    EXPECT_EQ(t.WaitForExit(), 1);
  }
  // Started inside, the directory row has the host's own spelling; up from
  // there, the highlight finds the directory under its alias.
  TmuxSession t(dir_ / "Documents");
  ASSERT_TRUE(UntilStarted(t, home_ + "\\documents")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  t.Keys("Left");
  ASSERT_TRUE(t.UntilRow(12, home_));
  EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == kDocuments; }));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxLongNames, MoreNamesThanTheListHoldsComeInOrder) {
  test::TempDir many;
  // 300 texts made in a shuffled order, in both cases: the list holds the
  // first 256 by name.
  std::vector<int> numbers(300);
  for (int i = 0; i < 300; ++i) numbers[static_cast<std::size_t>(i)] = i;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(14));
  for (int i : numbers) {
    char name[16];
    std::snprintf(name, sizeof name, i % 2 == 0 ? "f%03d.txt" : "F%03d.TXT", i);
    test::WriteFile(many / name, "text\n");
  }
  TmuxSession t(many.path());
  ASSERT_TRUE(UntilStarted(t, test::DosDirectory(many.path())));
  const std::vector<std::string> screen = t.Screen();
  for (int i = 0; i < 10; ++i) {
    char row[16];
    std::snprintf(row, sizeof row, " f%03d    .txt", i);
    EXPECT_EQ(screen[2 + static_cast<std::size_t>(i)].substr(0, 13), row);
  }
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

// A working directory that cannot be a path of drive z: is the root of
// drive c:. Empty, the browser has nothing to list and ends; its reason
// stays on the shell's screen, below the shell's own line.
TEST_F(TmuxLongNames, NothingToListEndsTheBrowserAndTheShellScreenSaysWhy) {
  const std::string root = dir_ / "back\\slash";
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  {
    TmuxSession t(root);
    EXPECT_EQ(t.WaitForExit(), 1);
    EXPECT_TRUE(t.ShellScreenBack()) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
    EXPECT_EQ(t.Row(1), "ﾌｧｲﾙがありません");
    EXPECT_EQ(t.Row(2), "");
  }
  // The directory below it goes: up to the root, which is empty now, and
  // both messages stay.
  ASSERT_EQ(mkdir((root + "/s").c_str(), 0755), 0);
  test::WriteFile(root + "/s/t.txt", "text\n");
  TmuxSession t(root);
  ASSERT_TRUE(UntilStarted(t, "c:\\"));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(12, "c:\\\\s")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  test::Shell("rm -rf " + test::ShellQuote(root + "/s"));
  t.Keys("Enter");
  EXPECT_EQ(t.WaitForExit(), 1);
  EXPECT_TRUE(t.ShellScreenBack()) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_EQ(t.Row(1), "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘに入れません");
  EXPECT_EQ(t.Row(2), "ﾌｧｲﾙがありません");
}

}  // namespace
}  // namespace tamsek
