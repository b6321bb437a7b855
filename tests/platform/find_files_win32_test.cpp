// The directory search on Windows: DOS names sorted, long names under one
// short stem per long stem, hidden files left out, packed local times; and
// an alias naming its long stem when a file is opened or written.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// Each test gets its own TempDir, so a search sees just what that test wrote there. The helpers
// stack: Dos builds the path, FindAll drains a search, Names keeps the names, and Alias reduces
// them to one.
class Win32FindFiles : public ::testing::Test {
 protected:
  // Slashes inside the given name are turned as well, so "Documents/inner.txt" would work. An
  // empty name leaves the directory with a trailing backslash.
  std::string Dos(const std::string& name = "") {
    std::string path = dir_.path() + "/" + name;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  // One record serves the whole search: FindFirst fills it and each FindNext takes it again, so a
  // copy is stored before the next step. A search that finds nothing returns an empty vector.
  std::vector<host::FindRecord> FindAll(const std::string& wildcard, std::uint8_t mask) {
    std::vector<host::FindRecord> found;
    host::FindRecord record;
    for (bool ok = host::FindFirst(Dos(wildcard).c_str(), mask, record); ok; ok = host::FindNext(record)) {
      found.push_back(record);
    }
    return found;
  }
  std::vector<std::string> Names(const std::string& wildcard, std::uint8_t mask) {
    std::vector<std::string> names;
    for (const auto& r : FindAll(wildcard, mask)) names.emplace_back(r.name);
    return names;
  }
  // Gives a name only when exactly one file matches. No match and several matches both give "",
  // which callers must check before using the result.
  std::string Alias(const std::string& wildcard) {
    const auto names = Names(wildcard, 0);
    return names.size() == 1 ? names[0] : "";
  }
  test::TempDir dir_;
};

TEST_F(Win32FindFiles, SortedDosNamesWithoutHiddenOnes) {
  for (const char* name : {"memo.txt", "B.TXT", "a.txt", ".hidden.txt", "other.dat"})
    test::WriteFile(dir_ / name, "x\n");
  // Through UTF-16: a narrow name would be taken in the ANSI code page.
  const HANDLE spring = CreateFileW((std::filesystem::path(dir_.path()) / std::filesystem::path(u8"春.txt")).c_str(),
                                    GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(spring, INVALID_HANDLE_VALUE);
  CloseHandle(spring);
  std::filesystem::create_directory(dir_ / "sub");
  test::WriteFile(dir_ / "secret.txt", "x\n");
  const std::wstring secret = std::filesystem::path(dir_ / "secret.txt").wstring();
  SetFileAttributesW(secret.c_str(), FILE_ATTRIBUTE_HIDDEN);
  // The attribute is read back because a file system may not keep it; the expected list then
  // follows what really happened.
  const bool hides = (GetFileAttributesW(secret.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;

  std::vector<std::string> texts = {"A.TXT", "B.TXT", "MEMO.TXT", test::Sjis(u8"春.TXT")};
  // Index 3 lies between MEMO.TXT and the Japanese name, whose Shift-JIS lead byte sorts above
  // every ASCII letter.
  if (!hides) texts.insert(texts.begin() + 3, "SECRET.TXT");
  // .hidden.txt must be missing too, although the test sets no hidden attribute on it: its leading
  // dot is enough.
  EXPECT_EQ(Names("*.txt", 0), texts);
  const auto all = FindAll("*.*", host::kAttrDirectory);
  // Stops the test here if the list is too short, since the next lines index into it.
  ASSERT_GE(all.size(), 3u);
  EXPECT_STREQ(all[0].name, ".");
  EXPECT_STREQ(all[1].name, "..");
  bool sawSub = false;
  for (const auto& r : all) {
    if (std::string(r.name) == "SUB") {
      sawSub = true;
      EXPECT_EQ(r.attribute, host::kAttrDirectory);
    }
  }
  EXPECT_TRUE(sawSub);
  // The one extra name is other.dat; ".", ".." and SUB must not be counted with a zero mask.
  EXPECT_EQ(Names("*.*", 0).size(), texts.size() + 1) << "directories only when asked for";
}

TEST_F(Win32FindFiles, FatTimesInLocalTime) {
  test::WriteFile(dir_ / "when.txt", "x\n");
  test::WriteFile(dir_ / "old.txt", "x\n");
  // File times are stored in UTC, so the local time is converted first; the search has to convert
  // it back for the packed fields to match in any time zone.
  const auto stamp = [this](const char* name, WORD year) {
    SYSTEMTIME local{};
    local.wYear = year;
    local.wMonth = 3;
    local.wDay = 14;
    local.wHour = 15;
    local.wMinute = 9;
    local.wSecond = 26;
    SYSTEMTIME utc;
    FILETIME t;
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) && SystemTimeToFileTime(&utc, &t));
    const HANDLE h = CreateFileW(std::filesystem::path(dir_ / name).wstring().c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Only the last-write time is set; the null pointers leave creation and access times alone.
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  };
  stamp("when.txt", 2024);
  stamp("old.txt", 1975);
  const auto when = FindAll("when.txt", 0);
  ASSERT_EQ(when.size(), 1u);
  // Years count from 1980: 44 << 9 is 22528, plus 96 for March and 14 for the day, giving 22638.
  EXPECT_EQ(when[0].date, (2024 - 1980) << 9 | 3 << 5 | 14);
  // Seconds are kept in units of two, so 26 becomes 13 and nothing is lost: 30720 + 288 + 13 =
  // 31021.
  EXPECT_EQ(when[0].time, 15 << 11 | 9 << 5 | 26 / 2);
  EXPECT_EQ(when[0].size, 2u);
  const auto old = FindAll("old.txt", 0);
  ASSERT_EQ(old.size(), 1u);
  // Year 0, month 1, day 1 packs to 33, that is 1 January 1980.
  EXPECT_EQ(old[0].date, 1 << 5 | 1) << "before 1980: the first day DOS has";
}

TEST_F(Win32FindFiles, LongNamesShareOneShortStemThatNamesThem) {
  test::WriteFile(dir_ / "newsletter.txt", "news\n");
  test::WriteFile(dir_ / "newsletter.htm", "old page\n");
  test::WriteFile(dir_ / "page.html", "x\n");
  std::filesystem::create_directory(dir_ / "Documents");
  test::WriteFile(dir_ / "Documents/inner.txt", "inner\n");

  // inner.txt lies in the subdirectory, so newsletter.txt is the single match Alias needs.
  const std::string text = Alias("*.txt");
  ASSERT_NE(text, "");
  ASSERT_NE(text.find('~'), std::string::npos) << text;
  const std::string stem = text.substr(0, text.find('.'));
  EXPECT_EQ(Names("*.htm", 0), std::vector<std::string>{stem + ".HTM"}) << "page.html has no 8.3 extension";

  // The alias opens the text, and its page is the long stem's page.
  char buffer[16];
  host::TextReader reader;
  ASSERT_TRUE(host::OpenTextRead(Dos(text).c_str(), reader));
  // ReadText returns a count, which sets the string's length. It has filled the buffer before the
  // constructor copies from it, because arguments are evaluated first.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(host::ReadText(reader, buffer, sizeof buffer))), "news\n");
  host::CloseText(reader);
  host::TextWriter writer;
  ASSERT_TRUE(host::OpenTextWrite(Dos(stem + ".HTM").c_str(), writer));
  ASSERT_TRUE(host::WriteText(writer, "new page\n", 9));
  ASSERT_TRUE(host::FinishText(writer));
  // The write through the alias replaced the existing long-named file, and its LF became CR LF:
  // nine bytes given, ten on disk.
  EXPECT_EQ(test::ReadFile(dir_ / "newsletter.htm"), "new page\r\n");

  // A long-named directory is entered by its alias.
  const auto dirs = FindAll("*.", host::kAttrDirectory);
  std::string documents;
  for (const auto& r : dirs) {
    // Skips "." and "..", leaving the one directory the test made.
    if (r.name[0] != '.') documents = r.name;
  }
  ASSERT_NE(documents.find('~'), std::string::npos) << documents;
  EXPECT_EQ(Names(documents + "\\*.txt", 0), std::vector<std::string>{"INNER.TXT"});

  // The whole name behind each alias, for the row under the browser's
  // directory row; none for a name that is its own.
  char whole[64];
  EXPECT_TRUE(host::LongName(Dos(text).c_str(), whole, sizeof whole));
  EXPECT_STREQ(whole, "newsletter.txt");
  EXPECT_TRUE(host::LongName(Dos(documents).c_str(), whole, sizeof whole));
  EXPECT_STREQ(whole, "Documents");
  // INNER.TXT differs from the name on disk only in case, which counts as being its own name.
  EXPECT_FALSE(host::LongName(Dos(documents + "\\INNER.TXT").c_str(), whole, sizeof whole));
  EXPECT_FALSE(host::LongName(Dos("NOSUCH~1.TXT").c_str(), whole, sizeof whole));
}

}  // namespace
}  // namespace tamsek
