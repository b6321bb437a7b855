// The page name of a command-line job comes from the last part of the
// source's name only: a '.' in a directory part never cuts it.
#include "driver/job_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Sjis;

TEST(PageNameFromLastDot, OnlyADotOfTheLastPartCuts) {
  struct Case {
    std::string source;
    std::string page;
  };
  const Case cases[] = {
      {"memo.txt", "memo.htm"},
      {"a.b.txt", "a.b.htm"},
      {"readme", "readme.htm"},
      {"site.v2/readme", "site.v2/readme.htm"},
      {"site.v2\\readme", "site.v2\\readme.htm"},
      {"./-", "./-.htm"},
      {"..\\memo", "..\\memo.htm"},
      {"../up", "../up.htm"},
      {"z:\\web.d\\memo", "z:\\web.d\\memo.htm"},
      {"c:memo", "c:memo.htm"},
      {"c:memo.txt", "c:memo.htm"},
      {"MYSITE~1.V2\\NEWSLE~1.TXT", "MYSITE~1.V2\\NEWSLE~1.htm"},  // through 8.3 aliases
      // Leading dots belong to the stem: never the hidden ".htm".
      {".notes", ".notes.htm"},
      {"sub/.notes.txt", "sub/.notes.htm"},
      {"..", "...htm"},
      // 表 is 0x95 0x5C: its second byte is no separator, its '.' still cuts.
      {Sjis(u8"memo.表"), "memo.htm"},
      {Sjis(u8"表.d\\memo"), Sjis(u8"表.d\\memo.htm")},
  };
  for (const Case& c : cases) {
    char out[kPathRoom];
    ASSERT_TRUE(PageNameFromLastDot(c.source.c_str(), out)) << c.source;
    EXPECT_EQ(std::string(out), c.page) << c.source;
  }
  // A page name that would not fit its area is refused.
  char out[kPathRoom];
  EXPECT_FALSE(PageNameFromLastDot(std::string(kPathRoom - 4, 'a').c_str(), out));
  EXPECT_TRUE(PageNameFromLastDot((std::string(kPathRoom - 6, 'a') + ".t").c_str(), out));
}

}  // namespace
}  // namespace tamsek
