// The directory search as the browser sees it: DOS names, packed times,
// attributes, patterns.
// POSIX only: tests the POSIX adapter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/host.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using host::FindRecord;

// Runs one search to its end and keys a copy of each record by its DOS name. The same record goes
// back into FindNext, so nothing else may touch it inside the loop. The map sorts by name, so the
// order of the search is lost here. A name returned twice fails the test, and its later record
// replaces the earlier one.
std::map<std::string, FindRecord> FindAll(const std::string& dosPattern, std::uint8_t mask) {
  std::map<std::string, FindRecord> found;
  FindRecord record;
  for (bool ok = host::FindFirst(dosPattern.c_str(), mask, record); ok; ok = host::FindNext(record)) {
    EXPECT_EQ(found.count(record.name), 0u) << "returned twice: " << record.name;
    found[record.name] = record;
  }
  return found;
}

// The year counts from 1980 above bit 9, the month starts at bit 5, the day at bit 0: 2024-05-06
// is 44 << 9 | 5 << 5 | 6 = 22694. Seven bits for the year reach 2107.
std::uint16_t PackDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are halved to fit five bits, so an odd second packs like the even one before it: 7:08:11
// and 7:08:10 both give 14597.
std::uint16_t PackTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

class FindFilesTest : public ::testing::Test {
 protected:
  // The wildcard is in Shift-JIS and may carry a subdirectory in front of the pattern.
  std::string Pattern(const std::string& wildcard) { return test::DosPath(dir_.path()) + "\\" + wildcard; }
  test::TempDir dir_;
};

TEST_F(FindFilesTest, RecordsCarryCapitalNamesSizesAttributesAndPackedLocalTimes) {
  test::WriteFile(dir_ / "memo.txt", "12345");
  // An odd second on purpose: the record is expected to hold 10.
  test::SetModified(dir_ / "memo.txt", test::LocalTime(2024, 5, 6, 7, 8, 11));
  // Written under its UTF-8 name, looked up below under the Shift-JIS bytes.
  test::WriteFile(dir_ / "\xe6\x97\xa5\xe6\x9c\xac.txt", "");  // 日本.txt
  ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
  test::SetModified(dir_ / "sub", test::LocalTime(1999, 12, 31, 23, 59, 59));

  const auto texts = FindAll(Pattern("*.txt"), 0);
  ASSERT_EQ(texts.size(), 2u);
  const FindRecord& memo = texts.at("MEMO.TXT");
  EXPECT_EQ(memo.size, 5u);
  EXPECT_EQ(memo.attribute & host::kAttrDirectory, 0);
  EXPECT_EQ(memo.date, PackDate(2024, 5, 6));
  EXPECT_EQ(memo.time, PackTime(7, 8, 10));
  EXPECT_EQ(texts.count("\x93\xfa\x96\x7b.TXT"), 1u);

  const auto dirs = FindAll(Pattern("*."), host::kAttrDirectory);
  ASSERT_EQ(dirs.count("SUB"), 1u);
  EXPECT_EQ(dirs.at("SUB").attribute & host::kAttrDirectory, host::kAttrDirectory);
  EXPECT_EQ(dirs.at("SUB").size, 0u);
  EXPECT_EQ(dirs.at("SUB").date, PackDate(1999, 12, 31));
  EXPECT_EQ(dirs.at("SUB").time, PackTime(23, 59, 58));
  EXPECT_EQ(dirs.count("."), 1u);
  EXPECT_EQ(dirs.count(".."), 1u);
}

// Both fields are clamped together: noon in 1975 becomes midnight on the first day, and noon in
// 2150 becomes the last two-second step of 2107.
TEST_F(FindFilesTest, DatesOutsideTheFatRangeAreClamped) {
  test::WriteFile(dir_ / "old.txt", "x");
  test::SetModified(dir_ / "old.txt", test::LocalTime(1975, 6, 1, 12, 0, 0));
  test::WriteFile(dir_ / "future.txt", "x");
  test::SetModified(dir_ / "future.txt", test::LocalTime(2150, 6, 1, 12, 0, 0));
  const auto found = FindAll(Pattern("*.txt"), 0);
  EXPECT_EQ(found.at("OLD.TXT").date, PackDate(1980, 1, 1));
  EXPECT_EQ(found.at("OLD.TXT").time, 0);
  EXPECT_EQ(found.at("FUTURE.TXT").date, PackDate(2107, 12, 31));
  EXPECT_EQ(found.at("FUTURE.TXT").time, PackTime(23, 59, 58));
}

TEST_F(FindFilesTest, PatternsAndMasks) {
  test::WriteFile(dir_ / "a.txt", "x");
  test::WriteFile(dir_ / "B.TXT", "x");
  test::WriteFile(dir_ / "c.Txt", "x");
  test::WriteFile(dir_ / "noext", "x");
  test::WriteFile(dir_ / "page.htm", "x");
  // One letter short of the extension and one too many: "*.txt" must match neither.
  test::WriteFile(dir_ / "a.tx", "x");
  test::WriteFile(dir_ / "a.txtx", "x");
  ASSERT_EQ(mkdir((dir_ / "d.txt").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ / "plain").c_str(), 0755), 0);
  // Neither the pipe nor the dangling link may turn up in a result, while the two links below are
  // listed as what they point to.
  ASSERT_EQ(mkfifo((dir_ / "fifo.txt").c_str(), 0644), 0);
  ASSERT_EQ(symlink("missing.txt", (dir_ / "dangle.txt").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", (dir_ / "link.txt").c_str()), 0);
  ASSERT_EQ(symlink("plain", (dir_ / "dirlink").c_str()), 0);

  using Names = std::map<std::string, bool>;  // name: is a directory
  // Comparing whole maps catches surplus names as well as missing ones.
  auto names = [](const std::map<std::string, FindRecord>& found) {
    Names out;
    for (const auto& [name, record] : found) out[name] = (record.attribute & host::kAttrDirectory) != 0;
    return out;
  };
  EXPECT_EQ(names(FindAll(Pattern("*.txt"), 0)),
            (Names{{"A.TXT", false}, {"B.TXT", false}, {"C.TXT", false}, {"LINK.TXT", false}}));
  EXPECT_EQ(names(FindAll(Pattern("*.TXT"), 0)), names(FindAll(Pattern("*.txt"), 0)));
  // The directory bit adds directories to the files; it does not select them alone.
  EXPECT_EQ(names(FindAll(Pattern("*.txt"), host::kAttrDirectory)),
            (Names{{"A.TXT", false}, {"B.TXT", false}, {"C.TXT", false}, {"LINK.TXT", false}, {"D.TXT", true}}));
  EXPECT_EQ(names(FindAll(Pattern("*.htm"), 0)), (Names{{"PAGE.HTM", false}}));
  EXPECT_EQ(names(FindAll(Pattern("*."), host::kAttrDirectory)),
            (Names{{".", true}, {"..", true}, {"NOEXT", false}, {"PLAIN", true}, {"DIRLINK", true}}));
  EXPECT_EQ(names(FindAll(Pattern("*."), 0)), (Names{{"NOEXT", false}}));
  EXPECT_TRUE(FindAll(Pattern("*.doc"), 0).empty());
}

TEST_F(FindFilesTest, ATwoByteDirectoryWithBackslashSecondByteIsSearchedInside) {
  // "ソ" is 0x83 0x5C: its second byte is the backslash.
  const std::string so = "\xe3\x82\xbd";
  ASSERT_EQ(mkdir((dir_ / so).c_str(), 0755), 0);
  test::WriteFile(dir_ / so + "/inner.txt", "x");
  EXPECT_EQ(FindAll(Pattern("*."), host::kAttrDirectory).count("\x83\x5c"), 1u);
  // The bytes are 83 5C 5C: the first 5C ends the character, the second separates. Splitting at
  // every 5C would look for a directory named by the lone byte 83.
  const auto inside = FindAll(Pattern("\x83\x5c\\*.txt"), 0);
  EXPECT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside.count("INNER.TXT"), 1u);
}

TEST(FindFiles, TheRootHasNoDotEntries) {
  // "z:\" at a root, and "z:" after going up from "z:\web".
  for (const char* pattern : {"z:\\\\*.", "z:\\*."}) {
    const auto found = FindAll(pattern, host::kAttrDirectory);
    EXPECT_EQ(found.count("."), 0u) << pattern;
    EXPECT_EQ(found.count(".."), 0u) << pattern;
    struct stat st;
    if (stat("/usr", &st) == 0) {
      EXPECT_EQ(found.count("USR"), 1u) << pattern;
    }
  }
}

TEST(FindFiles, NothingFoundAndNoSuchDirectory) {
  FindRecord record;
  EXPECT_FALSE(host::FindFirst("z:\\no\\such\\place\\*.txt", 0, record));
  // A search that failed to start has nothing to continue, so the same record must yield false
  // again.
  EXPECT_FALSE(host::FindNext(record));
  test::TempDir empty;
  EXPECT_FALSE(host::FindFirst((test::DosPath(empty.path()) + "\\*.txt").c_str(), 0, record));
  EXPECT_FALSE(host::FindFirst("y:\\*.txt", 0, record)) << "only drive z: exists";
}

}  // namespace
}  // namespace tamsek
