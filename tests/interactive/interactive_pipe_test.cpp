// The interactive mode with keys from a pipe: the exact bytes it writes
// (the C locale passes them through), the pages, the directory changes.
// POSIX only: drives the built program through a pipe or a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "interactive_test_support.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// " Velmor TAMSEK  Ver99B ... 終了:ESC or Q "
const std::string kFrame =
    "\x1b[2J\x1b[>5h"
    "\x1b[01;01H\x1b[0;1;37;46m Velmor TAMSEK  Ver99B                                            "
    "\x8fI\x97\xb9:ESC or Q "
    // ---ﾌｧｲﾙ名-------日付---時刻----ﾌｧｲﾙ内容---...
    "\x1b[02;01H\x1b[0;1;32m---\xcc\xa7\xb2\xd9\x96\xbc-------\x93\xfa\x95t---\x8e\x9e\x8d\x8f----\xcc\xa7\xb2\xd9"
    "\x93\xe0\x97"
    "e-----------------------------------------"
    // " CHTMLに変換するﾌｧｲﾙを選びEnterｷｰを押します\n"
    "\x1b[15;01H\x1b[0;1;37m CHTML\x82\xc9\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\xcc\xa7\xb2\xd9\x82\xf0\x91I\x82\xd1"
    "Enter\xb7\xb0\x82\xf0\x89\x9f\x82\xb5\x82\xdc\x82\xb7\n"
    // " 変換されたﾌｧｲﾙは 同じファイル名で xxxx.htm になります"
    " \x95\xcf\x8a\xb7\x82\xb3\x82\xea\x82\xbd\xcc\xa7\xb2\xd9\x82\xcd \x93\xaf\x82\xb6\x83t\x83@\x83"
    "C\x83\x8b\x96\xbc\x82\xc5 xxxx.htm \x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7";
const std::string kReportClear = [] {
  std::string s;
  for (int row = 17; row <= 24; ++row) s += "\x1b[" + std::to_string(row) + ";01H" + std::string(80, ' ');
  return s;
}();
const std::string kQuit = "\x1b[18;01H\x1b[0;1;37m\x1b[0m\x1b[>5l";
const std::string kDone =
    "\x1b[0;1;37m\x95\xcf\x8a\xb7\x82\xaa\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n";  // 変換が終了しました

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(InteractivePipe, FirstScreenThenEscOrTheEndOfInput) {
  test::TempDir dir;
  test::WriteFile(dir / "memo.txt", "Hello\n");
  const std::string directoryRow = test::DirectoryRow(test::DosDirectory(dir.path()));
  const std::string start = kFrame + directoryRow + "\x1b[03;01H";

  const test::RunResult esc = test::RunTamsek(dir.path(), {}, "\x1b");
  EXPECT_EQ(esc.status, 1);
  EXPECT_EQ(test::Utf8(esc.output.substr(0, start.size())), test::Utf8(start));
  EXPECT_TRUE(EndsWith(esc.output, kReportClear + kQuit)) << test::Utf8(esc.output);
  EXPECT_NE(esc.output.find("\x1b[0;1;37m \x1b[0;1;37;46mmemo    .txt\x1b[0;1;37m \x1b[0;1;36m"), std::string::npos);

  for (const char* input : {"", "Q", "q"}) {
    const test::RunResult other = test::RunTamsek(dir.path(), {}, input);
    EXPECT_EQ(other.status, 1) << input;
    EXPECT_EQ(other.output, esc.output) << input;
  }
  // A key without a meaning only redraws the list.
  const test::RunResult redrawn = test::RunTamsek(dir.path(), {}, "x\x1b");
  EXPECT_EQ(redrawn.status, 1);
  EXPECT_EQ(test::Count(redrawn.output, "\x1b[03;01H"), 2u);
  EXPECT_TRUE(EndsWith(redrawn.output, kQuit));
}

TEST(InteractivePipe, EnterConvertsAndTheNextListShowsThePageUpToDate) {
  test::TempDir dir;
  test::WriteFile(dir / "memo.txt", "Title\nSome text.\n");
  const test::RunResult run = test::RunTamsek(dir.path(), {}, "\r");
  EXPECT_EQ(run.status, 1);
  ASSERT_TRUE(test::FileExists(dir / "memo.htm"));
  const std::size_t report = run.output.find(kReportClear + "\x1b[18;01H" + kDone);
  ASSERT_NE(report, std::string::npos) << test::Utf8(run.output);
  // The list after the job: the mark "･", the highlight still on memo.txt.
  const std::size_t marked = run.output.find("\x1b[03;01H\x1b[0;1;37m\xa5\x1b[0;1;37;46mmemo    .txt", report);
  EXPECT_NE(marked, std::string::npos) << test::Utf8(run.output.substr(report));
  EXPECT_TRUE(EndsWith(run.output, kReportClear + kQuit));
}

// The row under the directory row: a terminal and a pipe get the same bytes.
TEST(InteractivePipe, TheWholeNameOfAnAliasedEntryUnderTheDirectoryRow) {
  test::TempDir dir;
  test::WriteFile(dir / "memo.txt", "memo\n");
  test::WriteFile(dir / "newsletter.txt", "news\n");
  const test::RunResult run = test::RunTamsek(dir.path(), {}, "P\x1b");
  const std::string row = "\x1b[14;01H\x1b[0;1;37m ";
  const std::size_t first = run.output.find(row + std::string(78, ' '));
  const std::size_t second = run.output.find(row + "newsletter.txt" + std::string(64, ' '));
  EXPECT_NE(first, std::string::npos) << "memo.txt is its own name: the row is blank";
  EXPECT_NE(second, std::string::npos) << test::Utf8(run.output);
  EXPECT_LT(first, second);
}

TEST(InteractivePipe, KeysFromAPipeAreTakenInOrderNotDiscarded) {
  test::TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / name, "text\n");
  // The third text in the list is converted.
  const std::vector<std::string> order = test::ListedOrder(dir.path(), {"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(order.size(), 3u);
  const test::RunResult run = test::RunTamsek(dir.path(), {}, "PP\r");
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> pages;
  for (const std::string& name : test::ListDir(dir.path())) {
    if (name.find(".htm") != std::string::npos) pages.push_back(name);
  }
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], order[2].substr(0, 1) + ".htm");
}

TEST(InteractivePipe, IntoADirectoryWhoseNameEndsInBackslashByteAndBackUp) {
  test::TempDir dir;
  // "ソ" is 0x83 0x5C in Shift-JIS.
  ASSERT_EQ(mkdir((dir / "\xe3\x82\xbd").c_str(), 0755), 0);
  const int so = test::DirectoryIndex(dir.path(), "\xe3\x82\xbd");
  ASSERT_GE(so, 0);
  // Into ソ, where "←" is the only entry, and back.
  const test::RunResult run = test::RunTamsek(dir.path(), {}, test::DownTo(so) + "\r\r");
  EXPECT_EQ(run.status, 1);
  const std::string home = test::DosDirectory(dir.path());
  const std::size_t first = run.output.find(test::DirectoryRow(home));
  const std::size_t inside = run.output.find(test::DirectoryRow(home + "\\\x83\x5c"), first + 1);
  const std::size_t back = run.output.find(test::DirectoryRow(home), inside + 1);
  EXPECT_NE(first, std::string::npos);
  ASSERT_NE(inside, std::string::npos) << test::Utf8(run.output);
  ASSERT_NE(back, std::string::npos) << test::Utf8(run.output);
  // Inside, the one row is the parent with the highlight.
  EXPECT_NE(run.output.find("\x1b[03;01H\x1b[0;1;37m \x1b[0;1;37;46m" + test::kParentEntry + "      \x1b[0;1;36m<DIR>",
                            inside),
            std::string::npos);
  // Back home, the highlight stands on ソ again.
  EXPECT_NE(run.output.find("\x1b[0;1;37m \x1b[0;1;37;46m\x83\x5c      \x1b[0;1;36m<DIR>", back), std::string::npos);
}

TEST(InteractivePipe, LeftAndBackspaceGoUpAndTheHighlightStandsOnTheDirectoryLeft) {
  test::TempDir dir;
  // Fourteen directories: the last listed one is reached with the window scrolled.
  std::string lastName;
  int last = -1;
  for (int i = 0; i < 14; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%d", i);
    ASSERT_EQ(mkdir((dir / name).c_str(), 0755), 0);
  }
  for (const std::string& name : test::ListDir(dir.path())) {
    const int at = test::DirectoryIndex(dir.path(), name);
    if (at > last) last = at, lastName = name;
  }
  const std::string home = test::DosDirectory(dir.path());
  const std::string inside = test::DirectoryRow(home + "\\" + lastName);
  for (const std::string& up : {std::string("\x08"), std::string("\0K", 2), std::string("\x7f")}) {
    // Into it, up, and Enter again: the same directory once more.
    const test::RunResult run = test::RunTamsek(dir.path(), {}, test::DownTo(last) + "\r" + up + "\r");
    EXPECT_EQ(run.status, 1);
    // 0x7F is no key of a DOS keyboard: from a pipe it does nothing, and
    // Enter then takes "←", the first entry inside.
    const bool goesUp = up != "\x7f";
    EXPECT_EQ(test::Count(run.output, inside), goesUp ? 2u : 1u) << test::Utf8(run.output);
    EXPECT_EQ(test::Count(run.output, test::DirectoryRow(home)), 2u);
  }
}

// A deep directory whose DOS path is exactly `length` bytes long, with one
// subdirectory of 8 letters.
std::string DeepDirectory(const test::TempDir& base, std::size_t length) {
  const std::size_t have = test::DosDirectory(base.path()).size() + 1;
  if (length <= have || length - have > 250) return "";
  const std::string path = base / std::string(length - have, 'p');
  mkdir(path.c_str(), 0755);
  mkdir((path + "/dddddddd").c_str(), 0755);
  return path;
}

TEST(InteractivePipe, ADirectoryPathThatWouldNotLeaveRoomForANameIsRefused) {
  test::TempDir base;
  // With "\dddddddd", 233 bytes leave room for "\" and a 12-byte name in 255.
  for (std::size_t length : {233u, 234u}) {
    const std::string dir = DeepDirectory(base, length);
    if (dir.empty()) GTEST_SKIP() << "the temporary directory's path is too long for this test";
    const std::string dos = test::DosDirectory(dir);
    ASSERT_EQ(dos.size(), length);
    const test::RunResult run = test::RunTamsek(dir, {}, test::DownTo(test::DirectoryIndex(dir, "dddddddd")) + "\r");
    EXPECT_EQ(run.status, 1);
    const bool refused = length == 234;
    // "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘ名が長すぎます\n", yellow, from row 17
    const std::string message =
        "\x1b[18;01H\x1b[0;1;33m\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82"
        "\xdc\x82\xb7\n";
    EXPECT_EQ(run.output.find(message) != std::string::npos, refused) << length;
    EXPECT_EQ(test::Count(run.output, test::DirectoryRow(dos + "\\dddddddd")), refused ? 0u : 1u) << length;
    EXPECT_EQ(test::Count(run.output, "\x1b[0;1;37;46m\x1b[13;01H"), refused ? 1u : 2u) << length;
  }
}

TEST(InteractivePipe, NamesAndTextsFromTheFileSystemNeverActOnTheTerminal) {
  test::TempDir base;
  const std::string dir = base / "a\x1b[2Jb";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  test::WriteFile(dir + "/evil.txt",
                  "\x1b]0;PWNED\x07\x1b[2J\x1b[31mred\x9b"
                  "1m");
  const test::RunResult run = test::RunTamsek(dir, {}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(test::Count(run.output, "\x1b[2J"), 1u) << "only the program's own clear";
  EXPECT_EQ(test::Count(run.output, "\x1b]"), 0u);
  EXPECT_EQ(test::Count(run.output, "\x1b[31m"), 0u);
  EXPECT_EQ(test::Count(run.output, "\x9b"), 0u);
  EXPECT_NE(run.output.find(test::DosDirectory(base.path()) + "\\a [2jb"), std::string::npos);
  EXPECT_NE(run.output.find(" ]0;PWNED  [2J [31mred 1m"), std::string::npos);
}

}  // namespace
}  // namespace tamsek
