/*
 * Checks how a directory search record becomes a row of the global FileTable: FillEntry gets a row
 * index and a host::FindRecord, and the tests read the row back. The fixture points the program at
 * a temporary directory and empties the table before each test, so a preview has to come from a
 * file the test wrote there. Names in records and rows are Shift-JIS, while the files on disk are
 * created under UTF-8 names.
 */
#include "browser/fill_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/file_table.h"
#include "browser_test_support.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

class FillEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseDirectory(dir_.path());
    test::ClearTable();
  }

  // Fills entry 3 as the scan would from a found file of this name and size.
  const FileEntry& Fill(const char* foundName, std::uint32_t size) {
    host::FindRecord found{};
    std::snprintf(found.name, sizeof found.name, "%s", foundName);
    found.size = size;
    std::memset(FileTable[3].preview, 'Z', sizeof FileTable[3].preview);  // left by an earlier scan
    FillEntry(3, found);
    return FileTable[3];
  }

  test::TempDir dir_;
};

TEST_F(FillEntryTest, PreviewIsTheTextsFirstBytesWithLineFeedsAsSpaces) {
  // 47 and 48 lie on either side of the limit. A two-byte character whose lead byte is the 48th
  // still comes in whole, giving 47 + 2 = 49 bytes; after 48 bytes nothing more is taken.
  const std::string a47(47, 'a');
  const std::string a48(48, 'a');
  struct Case {
    const char* what;
    std::string content;
    std::string preview;
  };
  const Case cases[] = {
      {"CR LF lines", "abc\r\ndef\r\n", "abc def "},
      {"47 bytes and a two-byte character", a47 + "\x82\xa0zzzz", a47 + "\x82\xa0"},
      {"48 bytes and a two-byte character", a48 + "\x82\xa0", a48},
      {"two-byte character ending at byte 48", std::string(46, 'a') + "\x82\xa0zz", std::string(46, 'a') + "\x82\xa0"},
      {"long single-byte text", std::string(200, 'x'), std::string(48, 'x')},
      {"CRs do not count", std::string(30, '\r') + "abc", "abc"},
      {"a lead byte does not hide a line feed", "\x82\n\n", "\x82  "},
      {"tabs and escapes stay", "a\tb\x1b[1m", "a\tb\x1b[1m"},
      {"a NUL ends it", std::string("ab\0cd", 5), "ab"},
      {"0x1A ends it",
       "ab\x1a"
       "cd",
       "ab"},
      {"a text of nothing but CRs", "\r\r", ""},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir_ / "memo.txt", c.content);
    const FileEntry& e = Fill("MEMO.TXT", static_cast<std::uint32_t>(c.content.size()));
    EXPECT_EQ(test::Utf8(e.preview), test::Utf8(c.preview)) << c.what;
    // "+" copies the packed field: a reference to it would be misaligned.
    EXPECT_EQ(+e.size, c.content.size()) << c.what;
  }
}

TEST_F(FillEntryTest, EmptyOrUnreadableFilesGetAnEmptyPreview) {
  test::WriteFile(dir_ / "full.txt", "there is text here");
  // A size of 0 is taken as it stands: the file is not opened.
  EXPECT_STREQ(Fill("FULL.TXT", 0).preview, "");
  // A size of 120 leads to an attempt to open the file, which fails here; the Z bytes Fill put in
  // the row must be gone all the same.
  EXPECT_STREQ(Fill("GONE.TXT", 120).preview, "");
  EXPECT_STREQ(Fill("GONE.TXT", 120).name, "gone.txt");
}

TEST_F(FillEntryTest, NameIsLoweredButTwoByteCharactersStayWhole) {
  // "ア" is 0x83 0x41: its second byte is a capital A and must stay.
  test::WriteFile(dir_ /
                      "\xe3\x82\xa2"
                      "bc.txt",
                  "katakana name");
  // Lowered byte by byte, 0x41 would become 0x61 and the name would be that of another character.
  const FileEntry& e = Fill(
      "\x83\x41"
      "BC.TXT",
      13);
  EXPECT_STREQ(e.name,
               "\x83\x41"
               "bc.txt");
  EXPECT_STREQ(e.preview, "katakana name") << "the lowered name still opens the file";
  EXPECT_STREQ(Fill("README.TXT", 0).name, "readme.txt");
  // 0x5a is a second byte here and a real letter Z right after it: just the latter becomes small.
  EXPECT_STREQ(Fill("\x83\x5a"
                    "Z.TXT",
                    0)
                   .name,
               "\x83\x5a"
               "z.txt");
}

TEST_F(FillEntryTest, DateAndTimeComeFromThePackedFields) {
  host::FindRecord found{};
  std::strcpy(found.name, "SUB");
  // The year is kept as the distance from 1980, so 1999 is 19.
  found.date = static_cast<std::uint16_t>(19 << 9 | 3 << 5 | 7);       // 1999-03-07
  // Seconds are packed in steps of two: 58 goes in as 29.
  found.time = static_cast<std::uint16_t>(9 << 11 | 5 << 5 | 58 / 2);  // 09:05:58
  FillEntry(0, found);
  const FileEntry& e = FileTable[0];
  EXPECT_EQ(+e.year, 19);
  EXPECT_EQ(+e.month, 3);
  EXPECT_EQ(+e.day, 7);
  EXPECT_EQ(+e.hour, 9);
  EXPECT_EQ(+e.minute, 5);

  // Both packed values have their top bit set, so a field taken as signed would give a wrong year
  // and hour.
  found.date = static_cast<std::uint16_t>(127 << 9 | 12 << 5 | 31);
  found.time = static_cast<std::uint16_t>(23 << 11 | 59 << 5 | 29);
  FillEntry(0, found);
  EXPECT_EQ(+e.year, 127);
  EXPECT_EQ(+e.month, 12);
  EXPECT_EQ(+e.day, 31);
  EXPECT_EQ(+e.hour, 23);
  EXPECT_EQ(+e.minute, 59);
}

}  // namespace
}  // namespace tamsek
