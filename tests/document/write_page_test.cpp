// POSIX only: writes over files of POSIX modes and symbolic links.

#include "document/write_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ListDir;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string gPage;  // the page the next writes take
// The page stays in gPage from one test to the next, so a test sets its own before its first
// write.
void SetDocument(const std::string& text) { gPage = text; }
// Hands over pointer and length. The result is the page's byte count, or one of the kWrite codes
// on failure.
int Write(const char* name) { return WritePage(gPage.data(), static_cast<int>(gPage.size()), name); }

TEST(WritePage, LineFeedsGoToDiskAsCrLfAndCountOnce) {
  TempDir dir;
  test::UseDirectory(dir.path());
  std::string page;
  // Forty lines of 25 bytes make 1000. On disk each line feed gains a CR, which gives 1040, but
  // the result still counts the page's own bytes.
  for (int i = 0; i < 40; ++i) page += std::string(24, 'a') + "\n";
  SetDocument(page);
  EXPECT_EQ(Write("out.htm"), 1000);
  const std::string disk = ReadFile(dir / "out.htm");
  EXPECT_EQ(disk.size(), 1040u);
  EXPECT_EQ(disk.substr(0, 26), std::string(24, 'a') + "\r\n");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.htm"}) << "nothing left beside the page";
}

// Lines of every length put line feeds at every place of the 32 bytes the
// writer moves at a time, and a page of 70,000 bytes fills its buffer
// several times over.
TEST(WritePage, EveryLineFeedBecomesCrLfWhereverItFalls) {
  TempDir dir;
  test::UseDirectory(dir.path());
  std::string page;
  std::string disk;
  // One round of the 61 lengths adds 1891 bytes, 3 more than a multiple of 32, so every round
  // starts at another place of the 32. The page holds 37 full rounds, enough to reach all 32
  // places.
  for (int k = 0; page.size() < 70000; k = (k + 1) % 61) {
    const std::string line(static_cast<std::size_t>(k), static_cast<char>('a' + k % 26));
    page += line + "\n";
    disk += line + "\r\n";
  }
  // Without a line feed at its end the page must gain nothing there either.
  page += "end";
  disk += "end";
  SetDocument(page);
  EXPECT_EQ(Write("out.htm"), static_cast<int>(page.size()));
  EXPECT_EQ(ReadFile(dir / "out.htm"), disk);
}

TEST(WritePage, ReplacesAnExistingPageOfAnotherCaseInPlace) {
  TempDir dir;
  test::UseDirectory(dir.path());
  WriteFile(dir / "MEMO.HTM", "old");
  // With the common umask of 022 a new file would get 0644, so 0640 afterwards shows that the old
  // mode was carried over.
  chmod((dir / "MEMO.HTM").c_str(), 0640);
  SetDocument("new\n");
  EXPECT_EQ(Write("memo.htm"), 4);
  // A single name, still in capitals, shows that memo.htm was matched to the old file and no
  // second one was made.
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"MEMO.HTM"});
  EXPECT_EQ(ReadFile(dir / "MEMO.HTM"), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "MEMO.HTM").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the page keeps its permissions";
}

TEST(WritePage, FailuresLeaveNoHalfPageAndKeepTheOldOne) {
  TempDir dir;
  test::UseDirectory(dir.path());
  SetDocument("page\n");
  EXPECT_EQ(Write("nodir\\out.htm"), kWriteCannotOpen);
  EXPECT_EQ(Write(nullptr), kWriteCannotOpen);
  mkdir((dir / "out.htm").c_str(), 0755);
  EXPECT_EQ(Write("out.htm"), kWriteCannotOpen) << "a directory is not a page";
  // This device opens but refuses every write for lack of space, which tells a failed write apart
  // from a failed open.
  EXPECT_EQ(Write("/dev/full"), kWriteFailed);
  EXPECT_EQ(Write("/dev/null"), 5);

  if (geteuid() != 0) {  // root writes into read-only directories anyway
    mkdir((dir / "ro").c_str(), 0755);
    WriteFile(dir / "ro/old.htm", "old page");
    // Only the directory loses its write permission here; the mode of old.htm is left alone.
    chmod((dir / "ro").c_str(), 0555);
    EXPECT_EQ(Write("ro\\old.htm"), kWriteCannotOpen);
    EXPECT_EQ(ReadFile(dir / "ro/old.htm"), "old page");
    EXPECT_EQ(ListDir(dir / "ro"), std::vector<std::string>{"old.htm"});
  }
}

TEST(WritePage, ThroughASymbolicLinkTheTargetIsReplaced) {
  TempDir dir;
  test::UseDirectory(dir.path());
  WriteFile(dir / "real.htm", "old");
  // The target is relative, so it is resolved from the link's own directory.
  ASSERT_EQ(symlink("real.htm", (dir / "link.htm").c_str()), 0);
  SetDocument("x\n");
  EXPECT_EQ(Write("link.htm"), 2);
  EXPECT_EQ(ReadFile(dir / "real.htm"), "x\r\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and report on real.htm.
  ASSERT_EQ(lstat((dir / "link.htm").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

}  // namespace
}  // namespace tamsek
