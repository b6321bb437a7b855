// Long names under 8.3 aliases: how they are formed and numbered, and how
// an alias names its file.
// POSIX only: tests the POSIX adapter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix/host_path.h"
#include "platform/posix/own_change.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Sjis;

std::string DosOf(const test::TempDir& dir) {
  std::string dos = "z:";
  for (char c : dir.path()) dos += c == '/' ? '\\' : c;
  return dos;
}

// Every name the search returns for the pattern, in its order.
std::vector<std::string> Found(const test::TempDir& dir, const std::string& pattern, std::uint8_t mask = 0) {
  std::vector<std::string> names;
  host::FindRecord record;
  const std::string dosPattern = DosOf(dir) + "\\" + pattern;
  for (bool ok = host::FindFirst(dosPattern.c_str(), mask, record); ok; ok = host::FindNext(record)) {
    names.emplace_back(record.name);
  }
  return names;
}

std::string HostOf(const test::TempDir& dir, const std::string& dosName) {
  char out[4096];
  const std::string path = DosOf(dir) + "\\" + dosName;
  return host::ToHostPath(path.c_str(), out, sizeof out) ? std::string(out).substr(dir.path().size() + 1) : "(refused)";
}

TEST(Aliases, LongNamesAreListedUnderAliasesInByteOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> onDisk;
    std::vector<std::string> listed;  // "*.txt", in order
  };
  const Case cases[] = {
      {"six bytes of the stem, '~', a number, the extension",
       {"newsletter.txt", "memo.txt"},
       {"MEMO.TXT", "NEWSLE~1.TXT"}},
      {"numbered by the byte order of the stems",
       {"newsletter2.txt", "newsletter.txt", "Newsletter.txt"},
       {"NEWSLE~1.TXT", "NEWSLE~2.TXT", "NEWSLE~3.TXT"}},
      {"characters an 8.3 name cannot hold are left out", {"a b+c.d.txt"}, {"ABCD~1.TXT"}},
      {"bytes are counted, a two-byte character never split",
       {"\xe6\x98\xa5\xe3\x81\xae\xe5\xa4\xa7\xe5\xa3\xb2\xe3\x82\x8a\xe5\x87\xba\xe3\x81\x97.txt",
        "abcde\xe6\x98\xa5\xe6\x98\xa5.txt"},
       {"ABCDE~1.TXT", Sjis(u8"春の大~1.TXT")}},
      {"a number of two digits leaves five bytes",
       {"longname0.txt", "longname1.txt", "longname2.txt", "longname3.txt", "longname4.txt", "longname5.txt",
        "longname6.txt", "longname7.txt", "longname8.txt", "longname9.txt"},
       {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "LONGNA~4.TXT", "LONGNA~5.TXT", "LONGNA~6.TXT", "LONGNA~7.TXT",
        "LONGNA~8.TXT", "LONGNA~9.TXT", "LONGN~10.TXT"}},
      {"an alias never takes the stem of an 8.3 name", {"newsletter.txt", "NEWSLE~1.HTM"}, {"NEWSLE~2.TXT"}},
      {"an extension DOS cannot hold has no alias", {"notes.markdown", "page.txtx", "x.htm"}, {}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    for (const std::string& name : c.onDisk) test::WriteFile(dir / name, "x");
    EXPECT_EQ(Found(dir, "*.txt"), c.listed) << c.what;
  }
}

TEST(Aliases, TheSearchPutsTheParentFirstAndDirectoriesUnderAliasesToo) {
  test::TempDir dir;
  for (const char* name : {"Documents", "zeta", "!bang", "My Pictures"}) {
    ASSERT_EQ(mkdir((dir / name).c_str(), 0755), 0);
  }
  EXPECT_EQ(Found(dir, "*.", host::kAttrDirectory),
            (std::vector<std::string>{".", "..", "!BANG", "DOCUME~1", "MYPICT~1", "ZETA"}));
}

TEST(Aliases, AnAliasNamesItsFileAndItsStemNamesTheLongStem) {
  test::TempDir dir;
  test::WriteFile(dir / "newsletter.txt", "x");
  test::WriteFile(dir / "a.b.txt", "x");
  ASSERT_EQ(mkdir((dir / "Documents").c_str(), 0755), 0);
  test::WriteFile(dir / "Documents/Annual report.txt", "x");
  struct Case {
    std::string dosName;
    std::string host;
  };
  const Case cases[] = {
      {"NEWSLE~1.TXT", "newsletter.txt"},
      {"newsle~1.txt", "newsletter.txt"},
      {"newsle~1.htm", "newsletter.htm"},  // the page beside it, not there yet
      {"newsle~1", "newsletter"},
      {"ab~1.htm", "a.b.htm"},
      {"docume~1", "Documents"},
      {"docume~1\\annual~1.txt", "Documents/Annual report.txt"},
      {"docume~1\\annual~1.htm", "Documents/Annual report.htm"},
      {"newsletter.txt", "newsletter.txt"},  // long names stay usable as they are
      {"newsle~2.txt", "newsle~2.txt"},      // no such alias: as spelled
      {"docume~2\\x.txt", "docume~2/x.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostOf(dir, c.dosName), c.host) << c.dosName;
  // Once its page exists, the page is listed under the same alias.
  test::WriteFile(dir / "newsletter.htm", "<x>");
  EXPECT_EQ(Found(dir, "*.htm"), std::vector<std::string>{"NEWSLE~1.HTM"});
}

// The browser reads a search of DOCUME~1 while each of its files is named
// through the alias in the directory above: listing that directory again
// must not take the search's names away.
TEST(Aliases, ANameLookedUpDuringASearchLeavesTheSearchItsNames) {
  test::TempDir dir;
  ASSERT_EQ(mkdir((dir / "Documents").c_str(), 0755), 0);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / "Documents/" + name, "x");
  for (const char* name : {"x.txt", "y.txt", "z.txt", "zz.txt"}) test::WriteFile(dir / name, "x");
  const std::string inside = DosOf(dir) + "\\docume~1\\";
  host::FindRecord record;
  std::vector<std::string> names;
  for (bool ok = host::FindFirst((inside + "*.txt").c_str(), 0, record); ok; ok = host::FindNext(record)) {
    names.emplace_back(record.name);
    // Nothing kept may be trusted now: the alias is found anew.
    host::ForgetDirectoryListing();
    char out[4096];
    ASSERT_TRUE(host::ToHostPath((inside + record.name).c_str(), out, sizeof out));
    EXPECT_TRUE(test::FileExists(out)) << out;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

}  // namespace
}  // namespace tamsek
