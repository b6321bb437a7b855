// DOS paths onto host paths: names found by their Shift-JIS form without
// regard to ASCII case, at any directory size, never above a drive's root.
// POSIX only: tests the POSIX adapter.
#include "platform/posix/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Sjis;

// The DOS path of a name in an ASCII host directory.
std::string DosIn(const test::TempDir& dir, const std::string& sjisName) {
  std::string dos = "z:";
  for (char c : dir.path()) dos += c == '/' ? '\\' : c;
  return dos + "\\" + sjisName;
}

std::string HostOf(const std::string& dosPath) {
  char out[4096];
  return host::ToHostPath(dosPath.c_str(), out, sizeof out) ? std::string(out) : std::string("(refused)");
}

TEST(HostPath, NamesAreFoundByTheirShiftJisFormWithoutRegardToCase) {
  struct Case {
    const char* what;
    std::vector<std::string> onDisk;
    std::string asked;  // Shift-JIS
    std::string found;  // the host name it opens
  };
  const Case cases[] = {
      {"capitals on disk", {"MEMO.TXT"}, "memo.txt", "MEMO.TXT"},
      {"the exact name first", {"Memo.txt", "memo.txt"}, "memo.txt", "memo.txt"},
      {"else the first in byte order", {"mEMO.txt", "Memo.txt"}, "memo.txt", "Memo.txt"},
      {"a wave dash as an input method types it", {"\xe3\x80\x9c.txt"}, Sjis(u8"～.txt"), "\xe3\x80\x9c.txt"},
      {"a minus sign", {"\xe2\x88\x92.txt"}, Sjis(u8"－.txt"), "\xe2\x88\x92.txt"},
      {"a double vertical line", {"\xe2\x80\x96.txt"}, Sjis(u8"∥.txt"), "\xe2\x80\x96.txt"},
      {"cent, pound and not", {"\xc2\xa2\xc2\xa3\xc2\xac.txt"}, Sjis(u8"￠￡￢.txt"), "\xc2\xa2\xc2\xa3\xc2\xac.txt"},
      {"Japanese in another case",
       {"\xe6\x97\xa5\xe8\xa8\x98.TXT"},
       Sjis(u8"日記.txt"),
       "\xe6\x97\xa5\xe8\xa8\x98.TXT"},
      {"half-width katakana", {"\xef\xbd\xb1.txt"}, Sjis(u8"ｱ.TXT"), "\xef\xbd\xb1.txt"},
      // An overline is '~' in Shift-JIS, but '~' comes back as itself.
      {"no stand-in for an ASCII character", {"\xe2\x80\xbe.txt"}, "~.txt", "~.txt"},
      // ア is 0x83 0x41: its second byte is no 'A' to fold into 0x61 (ヂ).
      {"a second byte that looks like a letter", {"\xe3\x82\xa2.txt"}, "\x83\x61.txt", "\xe3\x83\x82.txt"},
      {"nothing there: as spelled", {"other.txt"}, "new.HTM", "new.HTM"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    for (const std::string& name : c.onDisk) test::WriteFile(dir / name, "x");
    EXPECT_EQ(HostOf(DosIn(dir, c.asked)), dir / c.found) << c.what;
  }
}

TEST(HostPath, DirectoriesOnTheWayAreFoundAndNothingBelowAMissingOne) {
  test::TempDir dir;
  ASSERT_EQ(mkdir((dir / "Site").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "Site/Pages").c_str(), 0755), 0);
  test::WriteFile(dir / "Site/Pages/Index.TXT", "x");
  EXPECT_EQ(HostOf(DosIn(dir, "site\\pages\\index.txt")), dir / "Site/Pages/Index.TXT");
  EXPECT_EQ(HostOf(DosIn(dir, "site\\\\pages\\.\\new.htm")), dir / "Site/Pages/new.htm");
  EXPECT_EQ(HostOf(DosIn(dir, "none\\pages")), dir / "none/pages");
}

TEST(HostPath, NamesNeverClimbAboveTheRootOfTheirDrive) {
  EXPECT_EQ(HostOf("z:\\..\\etc\\passwd"), "(refused)");
  EXPECT_EQ(HostOf("z:\\tmp\\..\\..\\etc"), "(refused)");
  EXPECT_EQ(HostOf("\\..\\etc"), "(refused)");
  EXPECT_EQ(HostOf("z:\\tmp\\..\\etc"), "/tmp/../etc");
  EXPECT_EQ(HostOf("y:\\tmp"), "(refused)") << "only z: exists here";
}

// Past the size where a lookup used to read the directory again for every
// name, and far past what a sorted copy of the names would hold.
TEST(HostPath, ALookupInADirectoryOfAHundredThousandNames) {
  test::TempDir dir;
  for (int i = 0; i < 100000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%06d.txt", i);
    test::WriteFile(dir / name, "");
  }
  test::WriteFile(dir / "Zz-Last.TXT", "x");
  EXPECT_EQ(HostOf(DosIn(dir, "zz-last.txt")), dir / "Zz-Last.TXT");
  EXPECT_EQ(HostOf(DosIn(dir, "N099999.TXT")), dir / "n099999.txt");
  EXPECT_EQ(HostOf(DosIn(dir, "new.htm")), dir / "new.htm");
  EXPECT_EQ(HostOf(DosIn(dir, "new.htm")), dir / "new.htm") << "asked again";

  // The search returns every one of them, in byte order.
  host::FindRecord record;
  int count = 0;
  std::string last;
  bool ordered = true;
  for (bool ok = host::FindFirst(DosIn(dir, "*.txt").c_str(), 0, record); ok; ok = host::FindNext(record)) {
    ordered = ordered && last < record.name;
    last = record.name;
    ++count;
  }
  EXPECT_EQ(count, 100001);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(last, "ZZ-LAST.TXT");
}

}  // namespace
}  // namespace tamsek
