// File names that hold terminal controls: the report shows them with every
// control byte (and every stray C1 byte) as a space, as the browser's rows
// do, so a name can neither set the title nor clear the screen.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>

#include <string>

#include "faults/fault_harness.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

std::string Report(const std::string& in, const std::string& out) {
  return "\x1b[0;1;37m" + Sjis(u8"変換が終了しました\n") + "\x1b[0;1;36m" + in + "\x1b[0;1;37;46m" +
         std::string(10, '_') + "\x1b[0;1;36m100% 6" + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0;1;32m" + out + "\x1b[0;1;37;42m" +
         std::string(101, ' ') + "\x1b[0;1;32m1016% 61" + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0;1;37m\x1b[0m\x1b[>5l";
}

TEST(HostileNames, TheReportShowsNamesWithoutTheirControls) {
  struct Case {
    std::string in, out;            // as given
    std::string shownIn, shownOut;  // as the report shows them
  };
  const Case cases[] = {
      {"x\x1b]0;PWNED\x07\x1b[2J.txt", "", "x ]0;PWNED  [2J.txt", "x ]0;PWNED  [2J.htm"},
      {"memo.txt",
       "a\x7f\x01\x1b"
       "c.htm",
       "memo.txt", "a   c.htm"},
      // Two-byte characters stay whole, also where their second byte alone
      // would be '\' or in the C1 range.
      {"memo.txt", "\xe3\x82\xbd\xe3\x83\xa0.htm", "memo.txt", "\x83\x5c\x83\x80.htm"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / c.in, "title\n");
    std::vector<std::string> args{c.in};
    if (!c.out.empty()) args.push_back(c.out);
    const auto r = test::Run({dir.path(), args});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(test::Utf8(r.output), test::Utf8(Report(c.shownIn, c.shownOut)));
    EXPECT_EQ(ReadFile(dir / (c.out.empty() ? "x\x1b]0;PWNED\x07\x1b[2J.htm" : c.out)).substr(0, 6), "<HTML>");
  }
}

}  // namespace
}  // namespace tamsek
