// Long names in the browser as a user meets them: the whole name of an
// entry listed under an alias on the row under the directory row, the
// highlight back on a long-named directory just left, which of two case
// variants an alias opens, and a window too small from the start.
// POSIX only: drives a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "interactive_test_support.h"
#include "support/test_support.h"
#include "tmux_session.h"

namespace tamsek {
namespace {

using test::Repeat;
using test::TmuxSession;

constexpr std::size_t kLongNameRow = 13;

class TmuxWholeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Have("tmux") || !test::Have("bash")) GTEST_SKIP() << "tmux (and bash) are needed";
  }
  static bool UntilStarted(const TmuxSession& t, const std::string& directory) {
    return t.UntilRowHas(0, "Velmor TAMSEK") && t.UntilRow(12, directory);
  }
  test::TempDir dir_;
};

TEST_F(TmuxWholeNames, TheHighlightedAliasShowsItsWholeNameUnderTheDirectoryRow) {
  // "x" and forty あ: 85 bytes in Shift-JIS, cut at 78 columns from column 1
  // before the あ that would not fit whole.
  const std::string longest = "x" + Repeat("あ", 40) + ".txt";
  for (const std::string& name :
       {std::string("2027-01-newyear.txt"), std::string("2027-01-setsubun.txt"), std::string("memo.txt"), longest}) {
    test::WriteFile(dir_ / name, "text\n");
  }
  mkdir((dir_ / "Long Directory Name").c_str(), 0755);
  TmuxSession t(dir_.path());
  ASSERT_TRUE(UntilStarted(t, test::DosDirectory(dir_.path()))) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  struct Row {
    std::string listed;  // the start of the list row
    std::string whole;   // what row 13 shows
  };
  const std::vector<Row> rows = {
      {" 2027-0~1.txt", " 2027-01-newyear.txt"},
      {" 2027-0~2.txt", " 2027-01-setsubun.txt"},
      {" memo    .txt", ""},
      {" xああ~1 .txt", " x" + Repeat("あ", 38)},
      {" ←       <DIR>", ""},
      {" longdi~1<DIR>", " Long Directory Name"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    t.Choose(static_cast<int>(i));
    EXPECT_EQ(t.Row(2 + i).substr(0, rows[i].listed.size()), rows[i].listed) << i;
    EXPECT_TRUE(t.UntilRow(kLongNameRow, rows[i].whole)) << i << ": " << t.Row(kLongNameRow);
  }
  // Going back up clears it again, and the rest of the frame stands as ever.
  t.Choose(0);
  EXPECT_TRUE(t.UntilRow(kLongNameRow, rows[0].whole));
  EXPECT_TRUE(t.UntilRowHas(14, "CHTMLに変換する"));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

// Started inside a directory whose name does not fit an 8.3 name, Left
// goes up with the highlight on that directory, shown whole below.
TEST_F(TmuxWholeNames, UpFromALongNamedStartTheHighlightIsOnTheDirectoryLeft) {
  test::WriteFile(dir_ / "a.txt", "a\n");
  struct Case {
    std::string name;
    int index;  // a.txt, "←", then the aliases in byte order
  };
  const std::vector<Case> cases = {{"abcdefghijklm", 2}, {"longdirectoryname", 3}, {"春の大売り出し", 4}};
  for (const Case& c : cases) mkdir((dir_ / c.name).c_str(), 0755);
  const std::string home = test::DosDirectory(dir_.path());
  for (const Case& c : cases) {
    TmuxSession t(dir_ / c.name);
    ASSERT_TRUE(t.UntilRowHas(0, "Velmor TAMSEK")) << c.name;
    t.Keys("Left");
    ASSERT_TRUE(t.UntilRow(12, home)) << c.name;
    EXPECT_TRUE(TmuxSession::Until([&] { return t.Highlighted() == c.index; }))
        << c.name << ": on row " << t.Highlighted();
    EXPECT_TRUE(t.UntilRow(kLongNameRow, " " + c.name)) << t.Row(kLongNameRow);
    t.Keys("Escape");
    EXPECT_EQ(t.WaitForExit(), 1);
  }
}

// Two names that differ only in case: an alias opens the one an 8.3 name
// would, the exact spelling (small letters, as the list has them) first.
TEST_F(TmuxWholeNames, OfTwoCaseVariantsAnAliasOpensTheOneAnEightThreeNameWould) {
  struct Case {
    std::string lower, upper;  // the files
    std::string listed;        // the row of both
    std::string page;
    std::string whole;
  };
  const std::vector<Case> cases = {
      {"a b.txt", "a b.Txt", " ab~1    .txt", "a b.htm", " a b.txt"},
      {"x.txt", "x.Txt", " x       .txt", "x.htm", ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::WriteFile(dir / c.upper, "Upper\nfrom the capital\n");
    test::WriteFile(dir / c.lower, "Lower\nfrom the small letters\n");
    TmuxSession t(dir.path());
    ASSERT_TRUE(UntilStarted(t, test::DosDirectory(dir.path()))) << c.lower;
    EXPECT_EQ(t.Row(2).substr(0, c.listed.size()), c.listed) << c.lower;
    EXPECT_NE(t.Row(2).find("Lower from the small"), std::string::npos) << c.lower << ": " << t.Row(2);
    EXPECT_EQ(t.Row(3).substr(0, 4), " ←") << "one entry for both";
    EXPECT_TRUE(t.UntilRow(kLongNameRow, c.whole)) << t.Row(kLongNameRow);
    t.Keys("Enter");
    ASSERT_TRUE(t.UntilRow(17, "変換が終了しました")) << c.lower;
    EXPECT_NE(test::ReadFile(dir / c.page).find("<TITLE>Lower</TITLE>"), std::string::npos) << c.lower;
    t.Keys("Escape");
    EXPECT_EQ(t.WaitForExit(), 1);
  }
}

// In a window too small from the start, only the line that says so is
// drawn: the frame comes once the window is large enough.
TEST_F(TmuxWholeNames, InATooSmallWindowOnlyTheMessageIsDrawn) {
  test::WriteFile(dir_ / "memo.txt", "memo\n");
  TmuxSession t(dir_.path(), 70, 24, true);
  ASSERT_TRUE(t.UntilRowHas(0, "画面が小さすぎます")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(TmuxSession::Until([&] { return t.Output().find("画面が小さすぎます") != std::string::npos; }));
  EXPECT_EQ(t.Output().find("Velmor TAMSEK"), std::string::npos) << "no frame before the message";
  EXPECT_EQ(t.Output().find("ﾌｧｲﾙ名"), std::string::npos);
  t.Tmux("resize-window -t 0 -x 80 -y 24");
  ASSERT_TRUE(UntilStarted(t, test::DosDirectory(dir_.path())));
  EXPECT_TRUE(t.UntilRowHas(2, "memo    .txt"));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

}  // namespace
}  // namespace tamsek
