/*
 * Checks the exact bytes written for one row of the file browser's list. Each case is turned into
 * a single hand-made entry at index 0 of the shared table, drawn into a captured console and
 * compared as a string. The tests look in turn at whole rows with their colour sequences, at the
 * column positions once the colours are removed, and at control bytes in the preview. The table is
 * global and is cleared before each draw, so the entry just drawn stays readable afterwards.
 */
#include "browser/draw_entry_row.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/file_table.h"
#include "browser_test_support.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// Each sequence starts with 0, which resets the attributes, so the bar's background (46) ends at
// the next colour.
const std::string kWhite = "\x1b[0;1;37m";
const std::string kMagenta = "\x1b[0;1;35m";
const std::string kBar = "\x1b[0;1;37;46m";
const std::string kCyan = "\x1b[0;1;36m";

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

struct RowCase {
  const char* what;
  const char* name;
  std::uint16_t htmState;
  // The year counts from 1980 and is shown as two digits: 19 gives 99, 25 gives 05 and 44 gives
  // 24.
  std::uint16_t year, month, day, hour, minute;
  std::string preview;
  int selected;
  std::string expected;
};

std::string Draw(const RowCase& c) {
  test::ClearTable();
  FileEntry& e = test::PutEntry(0, c.name);
  e.htmState = c.htmState;
  e.year = c.year;
  e.month = c.month;
  e.day = c.day;
  e.hour = c.hour;
  e.minute = c.minute;
  // No terminator is copied: the preview ends at the zeros PutEntry left, so it must be shorter
  // than the field.
  std::memcpy(e.preview, c.preview.data(), c.preview.size());
  test::ConsoleCapture capture;
  DrawEntryRow(0, c.selected);
  return capture.Take();
}

TEST(DrawEntryRow, RowsOfEveryKind) {
  // One character of two bytes fills two columns, so six spaces complete the eight of the name.
  const std::string parent = "\x81\xa9";  // ←
  const RowCase cases[] = {
      {"outdated text", "readme.txt", HtmOutdated, 19, 3, 7, 9, 5, "Hello", 0,
       kMagenta + "*readme  .txt" + kWhite + " 99-03-07  9:05 Hello" + Spaces(45) + "\n"},
      {"outdated text, selected", "readme.txt", HtmOutdated, 19, 3, 7, 9, 5, "Hello", 1,
       kMagenta + "*" + kBar + "readme  .txt" + kWhite + " " + kCyan + "99-03-07  9:05 Hello" + Spaces(45) + "\n"},
      {"up-to-date text", "readme.txt", HtmUpToDate, 19, 3, 7, 9, 5, "Hello", 0,
       kWhite + "\xa5readme  .txt" + kWhite + " 99-03-07  9:05 Hello" + Spaces(45) + "\n"},
      {"text without page, selected", "a.txt", HtmNone, 20, 12, 31, 23, 59, "", 1,
       kWhite + " " + kBar + "a       .txt" + kWhite + " " + kCyan + "00-12-31 23:59 " + Spaces(50) + "\n"},
      {"full 8.3 name, 2005", "abcdefgh.txt", HtmNone, 25, 1, 2, 0, 0, "x", 0,
       kWhite + " abcdefgh.txt" + kWhite + " 05-01-02  0:00 x" + Spaces(49) + "\n"},
      {"two-byte name and preview", "\x83\x5c.txt", HtmNone, 44, 10, 9, 8, 7, "\x93\xfa\x96\x7b", 0,
       kWhite + " \x83\x5c      .txt" + kWhite + " 24-10-09  8:07 \x93\xfa\x96\x7b" + Spaces(46) + "\n"},
      {"directory", "sub", HtmNone, 44, 2, 29, 13, 30, "", 0,
       kWhite + " sub     <DIR>24-02-29 13:30 " + Spaces(50) + "\n"},
      {"directory, selected", "sub", HtmNone, 44, 2, 29, 13, 30, "", 1,
       kWhite + " " + kBar + "sub     " + kCyan + "<DIR>24-02-29 13:30 " + Spaces(50) + "\n"},
      {"parent", parent.c_str(), HtmNone, 0, 1, 1, 0, 0, "", 0,
       kWhite + " " + parent + "      <DIR>80-01-01  0:00 " + Spaces(50) + "\n"},
      {"free entry", "", HtmNone, 0, 0, 0, 0, 0, "", 1, Spaces(79) + "\n" + kWhite},
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(test::Utf8(Draw(c)), test::Utf8(c.expected)) << c.what;
  }
}

TEST(DrawEntryRow, ColumnsLineUpUnderTheHeader) {
  // Without the colour sequences a row is 79 columns: date at 14, time at 23,
  // preview at 29.
  RowCase c{"", "memo.txt", HtmNone, 44, 1, 2, 3, 4, std::string(49, 'p'), 0, ""};
  std::string row = Draw(c);
  for (const std::string& seq : {kWhite, kMagenta, kBar, kCyan}) {
    // No sequence is contained in another, so the order of removal does not matter.
    for (std::size_t at; (at = row.find(seq)) != std::string::npos;) row.erase(at, seq.size());
  }
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(14, 9), "24-01-02 ");
  EXPECT_EQ(row.substr(23, 6), " 3:04 ");
  EXPECT_EQ(row.substr(29, 50), std::string(49, 'p') + " ");
  EXPECT_EQ(row.back(), '\n');
}

TEST(DrawEntryRow, ControlBytesOfAPreviewAreShownAsSpaces) {
  struct Case {
    std::string preview;
    std::string shown;
  };
  // A literal is split where a hex digit follows an escape, since "\x7fc" would be read as one
  // escape. Each replaced byte becomes one space, so both strings have equal length.
  const Case cases[] = {
      // Title, screen clear, colour: none may reach the terminal.
      {"\x1b]0;PWNED\x07\x1b[2J\x1b[31mred", " ]0;PWNED  [2J [31mred"},
      {"a\tb\x7f"
       "c\x01\x1f",
       "a b c  "},
      // A stray byte 0x80-0x9F is a control to an 8-bit terminal; as the
      // lead byte of a character it stays.
      {"\x9b"
       "1m\x85",
       " 1m "},
      {"\x83\x5c\x81\x40\x9b\x78", "\x83\x5c\x81\x40\x9b\x78"},
      {"\xe0 \xa5", "\xe0 \xa5"},
  };
  for (const Case& k : cases) {
    RowCase c{"", "x.txt", HtmNone, 0, 1, 1, 0, 0, k.preview, 0, ""};
    const std::string row = Draw(c);
    const std::string expected = " 80-01-01  0:00 " + k.shown + Spaces(50 - k.shown.size()) + "\n";
    // The row is compared from its end, skipping name and colours; a shorter row would make the
    // subtraction below wrap around.
    ASSERT_GE(row.size(), expected.size());
    EXPECT_EQ(row.substr(row.size() - expected.size()), expected) << test::Utf8(k.preview);
    EXPECT_EQ(std::string(FileTable[0].preview), k.preview) << "the table keeps the bytes";
  }
}

}  // namespace
}  // namespace tamsek
