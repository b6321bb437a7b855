// POSIX only: scans real directories changed with POSIX calls.

#include "browser/scan_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "browser/file_table.h"
#include "browser_test_support.h"
#include "document/current_directory.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

const std::string kParent = "\x81\xa9";  // ←

// Names end at the first entry whose name is empty. A full table has no such entry, so the bound
// on i is what stops the loop then.
std::vector<std::string> UsedNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kFileTableEntries && FileTable[i].name[0] != '\0'; ++i) names.emplace_back(FileTable[i].name);
  return names;
}

class ScanDirectoryTest : public ::testing::Test {
 protected:
  // The table is global and outlives each test, so it is emptied before the fresh directory is put
  // in use. Otherwise a row left by an earlier test could pass for a result of this one.
  void SetUp() override {
    test::ClearTable();
    test::UseDirectory(dir_.path());
  }
  // ASSERT_EQ leaves only this helper when mkdir fails. The test is marked as failed but goes on.
  void MakeDir(const std::string& name) { ASSERT_EQ(mkdir((dir_ / name).c_str(), 0755), 0) << name; }
  test::TempDir dir_;
};

TEST_F(ScanDirectoryTest, TextsInByteOrderThenDirectoriesWithTheParentFirst) {
  // Each text holds its own name, so a preview tells which file a row was read from.
  for (const char* name : {"b.txt", "D.txt", "a.txt", "c.txt"}) test::WriteFile(dir_ / name, name);
  for (const char* name : {"readme", "page.htm", "a.txt.bak"}) test::WriteFile(dir_ / name, "not listed");
  MakeDir("web");
  MakeDir("sub");
  MakeDir("Abc");
  MakeDir("dir.ext");  // a directory with an extension is not found by "*."
  MakeDir("x.txt");    // nor is a directory among the texts

  ScanDirectory();
  // Names are lowered before they are ordered: "D.txt" comes last among the texts as "d.txt",
  // though a capital D (0x44) is below a small a (0x61). The same holds for "Abc" among the
  // directories, and the parent stands ahead of them whatever its bytes.
  EXPECT_EQ(UsedNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", kParent, "abc", "sub", "web"}));
  for (const char* dir : {"abc", "sub", "web"}) {
    const FileEntry& e = FileTable[test::IndexOf(dir)];
    EXPECT_STREQ(e.preview, "") << dir;
    EXPECT_FALSE(IsTextEntry(e)) << dir;
  }
  EXPECT_STREQ(FileTable[test::IndexOf("b.txt")].preview, "b.txt");
}

TEST_F(ScanDirectoryTest, WhatDosCannotNameIsHiddenAndLongNamesShowUnderAliases) {
  const char* hidden[] = {
      ".hidden.txt",  // a dot file
      "esc\x1b[2J.txt",
      "tab\t.txt",
      "\xf0\x9f\x98\x80.txt",  // no Shift-JIS for it
      "caf\xc3\xa9.txt",       // nor for é
      "price\u00a5100.txt",    // ¥ would come back as the path separator
      "page.html",             // an extension DOS cannot hold
  };
  for (const char* name : hidden) test::WriteFile(dir_ / name, "x");
  test::WriteFile(dir_ / "\xe6\x97\xa5\xe6\x9c\xac.txt", "nihon");  // 日本.txt
  test::WriteFile(dir_ / "UPPER.TXT", "upper");
  test::WriteFile(dir_ / "\xe3\x80\x9c.txt", "wave");  // 〜.txt: listed under its code, 0x8160
  test::WriteFile(dir_ / "longername.txt", "long");
  test::WriteFile(dir_ / "a.b.txt", "dots");
  test::WriteFile(dir_ / "a b.txt", "space");
  ScanDirectory();
  // "a b" and "a.b" both shrink to "ab" and need the numbers 1 and 2, while "longername" keeps six
  // letters to leave room for "~1" in eight. Names with a lead byte of 0x81 or 0x93 follow the
  // ASCII ones. The parent's 0x81 0xA9 is below 0x93 0xFA, so its place at the end comes from
  // being a directory, not from its bytes.
  EXPECT_EQ(UsedNames(), (std::vector<std::string>{"ab~1.txt", "ab~2.txt", "longer~1.txt", "upper.txt", "\x81\x60.txt",
                                                   "\x93\xfa\x96\x7b.txt", kParent}));
  // Each row is the file it names: "a b" comes before "a.b" in byte order.
  EXPECT_STREQ(FileTable[test::IndexOf("ab~1.txt")].preview, "space");
  EXPECT_STREQ(FileTable[test::IndexOf("ab~2.txt")].preview, "dots");
  EXPECT_STREQ(FileTable[test::IndexOf("\x81\x60.txt")].preview, "wave");
}

TEST_F(ScanDirectoryTest, NamesDifferingOnlyInCaseAreListedOnceAsTheProgramWouldOpenThem) {
  // The small-letter spelling wins: it is the one the lowered name opens.
  test::WriteFile(dir_ / "DUP.TXT", "capitals, longer");
  // "small" and "mixed" are both five bytes long, so the size checked below only rules out the
  // capitals. The preview is what tells these two apart.
  test::WriteFile(dir_ / "dup.txt", "small");
  test::WriteFile(dir_ / "Dup.txt", "mixed");
  // Without it, the first in byte order wins, as opening by name decides.
  test::WriteFile(dir_ / "Mix.txt", "second");
  // A capital I (0x49) is below a small i (0x69), so "MIX.txt" comes before "Mix.txt". It is
  // written second, so that the order of creation does not give the same answer.
  test::WriteFile(dir_ / "MIX.txt", "first in order");
  ScanDirectory();
  ASSERT_NE(test::IndexOf("dup.txt"), -1);
  ASSERT_NE(test::IndexOf("mix.txt"), -1);
  // One row for the three spellings of dup, one for the two of mix.
  EXPECT_EQ(UsedNames().size(), 3u);  // and the parent
  const FileEntry& dup = FileTable[test::IndexOf("dup.txt")];
  EXPECT_STREQ(dup.preview, "small");
  // "+" copies the packed field: a reference to it would be misaligned.
  EXPECT_EQ(+dup.size, 5u);
  const FileEntry& mix = FileTable[test::IndexOf("mix.txt")];
  EXPECT_STREQ(mix.preview, "first in order");
  EXPECT_EQ(+mix.size, 14u);
}

TEST_F(ScanDirectoryTest, AFullTableHoldsTheFirst256TextsAndNoDirectory) {
  for (int i = 0; i < 300; ++i) test::WriteFile(dir_ / test::Numbered("f", i, ".txt"), "");
  MakeDir("sub");
  // Running out of room is no failure: the result tells whether the directory could be searched,
  // not whether everything in it fitted.
  EXPECT_TRUE(ScanDirectory()) << "listed, though no \"..\" found room";
  const std::vector<std::string> names = UsedNames();
  ASSERT_EQ(names.size(), 256u);
  for (const std::string& name : names) EXPECT_NE(name.find(".txt"), std::string::npos) << name;
  // A set drops repeats, so 256 members mean that no file took two rows.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 256u);
}

TEST_F(ScanDirectoryTest, SubdirectoriesFillWhatTheTextsLeaveFree) {
  // The texts take rows 0 to 253. The parent and three directories then compete for the two rows
  // left, 254 and 255, and the scan must stop at the end of the table.
  for (int i = 0; i < 254; ++i) test::WriteFile(dir_ / test::Numbered("f", i, ".txt"), "");
  for (const char* name : {"d1", "d2", "d3"}) MakeDir(name);
  ScanDirectory();
  const std::vector<std::string> names = UsedNames();
  ASSERT_EQ(names.size(), 256u);
  EXPECT_EQ(names[254].find(".txt"), std::string::npos);
  EXPECT_EQ(names[255].find(".txt"), std::string::npos);
}

TEST_F(ScanDirectoryTest, AFreshScanForgetsTheLastDirectory) {
  test::WriteFile(dir_ / "old.txt", "old");
  ScanDirectory();
  ASSERT_NE(test::IndexOf("old.txt"), -1);
  test::TempDir other;
  test::UseDirectory(other.path());
  ScanDirectory();
  // The second directory is empty, so the parent alone is left. A row of "old.txt" here would mean
  // that the scan added to the table without emptying it.
  EXPECT_EQ(UsedNames(), (std::vector<std::string>{kParent}));
}

TEST_F(ScanDirectoryTest, FilesAddedOrRemovedShowAtTheNextScan) {
  // A directory left alone for a while, and one just changed.
  for (const time_t age : {time_t{3600}, time_t{0}}) {
    test::WriteFile(dir_ / "old.txt", "old");
    // This sets the directory's time before the first scan; adding and removing files below moves
    // it to the present. With an age of 0 the two times can be equal, so a scan that trusted the
    // directory's time alone could miss the change.
    test::SetModified(dir_.path(), time(nullptr) - age);
    ScanDirectory();
    ASSERT_NE(test::IndexOf("old.txt"), -1) << age;
    test::WriteFile(dir_ / "new.txt", "new");
    unlink((dir_ / "old.txt").c_str());
    ScanDirectory();
    EXPECT_NE(test::IndexOf("new.txt"), -1) << age;
    EXPECT_EQ(test::IndexOf("old.txt"), -1) << age;
    // Leaves the directory empty again for the second round.
    unlink((dir_ / "new.txt").c_str());
  }
}

TEST(ScanDirectory, ADirectoryThatCannotBeSearchedGivesNoEntries) {
  test::ClearTable();
  // A row from before the failed scan must not survive it, or the browser would offer files of
  // another directory.
  test::PutEntry(0, "stale.txt");
  std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "z:\\no\\such\\directory");
  EXPECT_FALSE(ScanDirectory());
  EXPECT_EQ(FileTable[0].name[0], '\0');
  // A root gives no "." and "..", and is listed all the same.
  std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "z:\\");
  EXPECT_TRUE(ScanDirectory());
}

// Pages and their texts.
class MarkConvertedTest : public ScanDirectoryTest {
 protected:
  // Writes a text and, unless the page name is empty, its page. The times are set after writing,
  // because writing a file moves its time to the present.
  void Pair(const std::string& text, time_t textTime, const std::string& page, time_t pageTime) {
    test::WriteFile(dir_ / text, "text");
    test::SetModified(dir_ / text, textTime);
    if (!page.empty()) {
      test::WriteFile(dir_ / page, "<html>");
      test::SetModified(dir_ / page, pageTime);
    }
  }
  std::uint16_t StateOf(const std::string& name) {
    const int i = test::IndexOf(name);
    EXPECT_NE(i, -1) << name;
    // EXPECT_NE does not end the function, so a missing name must not reach the table with index
    // -1. The value returned instead only lets the test run on; it has failed by then.
    return i < 0 ? 0xFFFF : FileTable[i].htmState;
  }
};

TEST_F(MarkConvertedTest, PageStatesFromTheDatesAndTimes) {
  using test::LocalTime;
  // The text's time has no seconds: changed within the page's minute, it is
  // still up to date.
  Pair("same.txt", LocalTime(2024, 5, 6, 10, 15, 50), "same.htm", LocalTime(2024, 5, 6, 10, 15, 10));
  // Only two seconds apart, but the minutes differ, 16 against 15, so the page is outdated. In the
  // pair above, forty seconds within one minute do not count.
  Pair("later.txt", LocalTime(2024, 5, 6, 10, 16, 0), "later.htm", LocalTime(2024, 5, 6, 10, 15, 58));
  // By the clock alone 00:01 is earlier than 23:59, so the date has to be compared before the
  // time. The next pair is the reverse case.
  Pair("nextday.txt", LocalTime(2024, 5, 7, 0, 1, 0), "nextday.htm", LocalTime(2024, 5, 6, 23, 59, 0));
  Pair("older.txt", LocalTime(2024, 5, 5, 23, 59, 0), "older.htm", LocalTime(2024, 5, 6, 0, 0, 0));
  // January 1 is below December 31 in month and day, so the year has to decide first.
  Pair("newyear.txt", LocalTime(2025, 1, 1, 0, 0, 0), "newyear.htm", LocalTime(2024, 12, 31, 23, 59, 0));
  Pair("nopage.txt", LocalTime(2024, 5, 6, 10, 0, 0), "", 0);
  Pair("readme.txt", LocalTime(2024, 5, 6, 10, 0, 0), "README.HTM", LocalTime(2024, 5, 6, 11, 0, 0));
  test::WriteFile(dir_ / "orphan.htm", "<html>");
  ScanDirectory();
  EXPECT_EQ(StateOf("same.txt"), HtmUpToDate);
  EXPECT_EQ(StateOf("later.txt"), HtmOutdated);
  EXPECT_EQ(StateOf("nextday.txt"), HtmOutdated);
  EXPECT_EQ(StateOf("older.txt"), HtmUpToDate);
  EXPECT_EQ(StateOf("newyear.txt"), HtmOutdated);
  EXPECT_EQ(StateOf("nopage.txt"), HtmNone);
  EXPECT_EQ(StateOf("readme.txt"), HtmUpToDate);
  // A page without a text gets no row of its own; pages only set the state of texts.
  EXPECT_EQ(test::IndexOf("orphan.htm"), -1);
  for (int i = 0; i < kFileTableEntries && FileTable[i].name[0] != '\0'; ++i) {
    if (!IsTextEntry(FileTable[i])) {
      EXPECT_EQ(+FileTable[i].htmState, HtmNone) << FileTable[i].name;
    }
  }
}

TEST_F(MarkConvertedTest, ThePageOfATwoByteNameFindsItsText) {
  // "ア" 0x83 0x41 carries a capital A as second byte; lowering must keep it.
  const std::string name = "\xe3\x82\xa2";
  // The text is an hour newer than the page, so the state expected is HtmOutdated. A page that was
  // not matched would give HtmNone, so the two outcomes cannot be confused.
  Pair(name + "b.txt", test::LocalTime(2024, 5, 6, 10, 0, 0), name + "B.HTM", test::LocalTime(2024, 5, 6, 9, 0, 0));
  ScanDirectory();
  // The literal is split because a hex escape takes every hex digit that follows: "\x41b" would be
  // read as a single escape.
  EXPECT_EQ(StateOf("\x83\x41"
                    "b.txt"),
            HtmOutdated);
}

TEST_F(MarkConvertedTest, StatesAreRebuiltOnEveryScan) {
  Pair("memo.txt", test::LocalTime(2024, 5, 6, 10, 0, 0), "", 0);
  ScanDirectory();
  EXPECT_EQ(StateOf("memo.txt"), HtmNone);
  // The page gets the present time and the text is dated 2024, so the page is the newer one.
  test::WriteFile(dir_ / "memo.htm", "<html>");
  ScanDirectory();
  EXPECT_EQ(StateOf("memo.txt"), HtmUpToDate);
  // An hour ahead is enough to pass the page's minute, which is all that the comparison sees.
  test::SetModified(dir_ / "memo.txt", time(nullptr) + 3600);
  ScanDirectory();
  EXPECT_EQ(StateOf("memo.txt"), HtmOutdated);
  unlink((dir_ / "memo.htm").c_str());
  ScanDirectory();
  EXPECT_EQ(StateOf("memo.txt"), HtmNone);
}

}  // namespace
}  // namespace tamsek
