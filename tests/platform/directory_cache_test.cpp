// What is kept of a directory between lookups: the names read once for a
// directory looked up in again and again follow the program's own pages in
// place, and give way to a change another program makes; the lookups of
// one job share the records its first pass read.
// POSIX only: tests the POSIX adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix/host_path.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

std::string DosIn(const test::TempDir& dir, const std::string& name) {
  std::string dos = "z:";
  for (char c : dir.path()) dos += c == '/' ? '\\' : c;
  return dos + "\\" + name;
}

std::string HostOf(const std::string& dosPath) {
  char out[4096];
  return host::ToHostPath(dosPath.c_str(), out, sizeof out) ? std::string(out) : std::string("(refused)");
}

void WritePage(const std::string& dosPath) {
  static host::TextWriter writer;
  ASSERT_TRUE(host::OpenTextWrite(dosPath.c_str(), writer)) << dosPath;
  ASSERT_TRUE(host::WriteText(writer, "<HTML>", 6));
  ASSERT_TRUE(host::FinishText(writer));
}

// A directory whose time is long past, looked up in twice, so its names
// are kept; then each step may change it, and a lookup must see the change.
TEST(DirectoryCache, KeptNamesFollowEveryChangeThatCarriesATime) {
  struct Step {
    const char* what;
    const char* byAnother;  // a file another program creates, or nullptr
    const char* byProgram;  // else a page the program writes, or nullptr
    const char* asked;
    const char* found;
  };
  const Step steps[] = {
      {"a page of the program's own", nullptr, "own.htm", "OWN.HTM", "own.htm"},
      {"its own page again, in another case", nullptr, nullptr, "Own.Htm", "own.htm"},
      {"a case variant another program creates next", "Late.htm", nullptr, "late.htm", "Late.htm"},
      {"the program's own after that", nullptr, "mine.htm", "MINE.HTM", "mine.htm"},
      {"and the other one still", nullptr, nullptr, "LATE.HTM", "Late.htm"},
      {"a name that is not there", nullptr, nullptr, "none.htm", "none.htm"},
  };
  test::TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / name, "x");
  time_t when = test::LocalTime(2001, 1, 1, 0, 0, 0);
  test::SetModified(dir.path(), when);
  EXPECT_EQ(HostOf(DosIn(dir, "x1.htm")), dir / "x1.htm");
  EXPECT_EQ(HostOf(DosIn(dir, "x2.htm")), dir / "x2.htm");
  for (const Step& s : steps) {
    if (s.byAnother != nullptr) {
      test::WriteFile(dir / s.byAnother, "x");
      // The change carries a time of its own, as one in a later moment does.
      test::SetModified(dir.path(), when += 60);
    }
    if (s.byProgram != nullptr) WritePage(DosIn(dir, s.byProgram));
    EXPECT_EQ(HostOf(DosIn(dir, s.asked)), dir / s.found) << s.what;
  }
}

// Within a job the second lookup in a directory passes over the records the
// first one kept, and falls back on the listing for aliases: each answers
// as the same lookup in a directory of the same names, made on its own.
TEST(DirectoryCache, LookupsOfOneJobAnswerAsLookupsApart) {
  const char* const names[] = {"memo.txt", "Notes.TXT", "newsletter.txt", "newsletter.htm", "b.txt"};
  const char* const asked[] = {"MEMO.TXT",     "memo.HTM",     "NOTES.txt", "NEWSLE~1.TXT",
                               "NEWSLE~1.HTM", "NEWSLE~2.TXT", "none.htm",  "B.TXT"};
  test::TempDir inJob;
  test::TempDir apart;
  for (const test::TempDir* dir : {&inJob, &apart}) {
    for (const char* name : names) test::WriteFile(*dir / name, "x");
    test::SetModified(dir->path(), test::LocalTime(2001, 1, 1, 0, 0, 0));
  }
  std::vector<std::string> found;
  host::HoldLookups(true);
  for (const char* name : asked) found.push_back(HostOf(DosIn(inJob, name)).substr(inJob.path().size()));
  host::HoldLookups(false);
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i], HostOf(DosIn(apart, asked[i])).substr(apart.path().size())) << asked[i];
  }
  EXPECT_EQ(found[0], "/memo.txt");
  EXPECT_EQ(found[3], "/newsletter.txt");
}

}  // namespace
}  // namespace tamsek
