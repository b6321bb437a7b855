// Whole jobs through the built program: source file in, page file out.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <string>

#include "structure/structure_fixture.h"
#include "structure/worked_example.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::RunTamsek;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

using test::OnDisk;

// Start of the report, colour included; where a test finds it at position 0, nothing was told
// before it.
const std::string kReportStart = "\x1b[0;1;37m" + Sjis(u8"変換が終了しました\n");

TEST(EndToEnd, WorkedExample) {
  TempDir dir;
  WriteFile(dir / "memo.txt", OnDisk(test::WorkedSource()));
  const auto r = RunTamsek(dir.path(), {"memo.txt"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(dir / "memo.htm"), OnDisk(test::kWorkedPage));
  EXPECT_EQ(r.output.rfind(kReportStart, 0), 0u) << test::Utf8(r.output);
}

// 1000 bytes are under the 1024 of a line, so nothing is cut, but they are too many for the line's
// tags: it is copied without a BR, and the BR after it belongs to the empty line. The message must
// stand at position 0, before the first colour sequence.
TEST(EndToEnd, OverLongLineMessageHasNoColour) {
  TempDir dir;
  const std::string text(1000, 'x');
  WriteFile(dir / "memo.txt", "t\r\n" + text + "\r\n\r\nend\r\n");
  const auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(r.output.rfind(test::LengthMessage(1000) + kReportStart, 0), 0u) << test::Utf8(r.output);
  EXPECT_EQ(ReadFile(dir / "memo.htm"),
            OnDisk(test::kHead + "t" + test::kHeadEnd + text + "\n<BR>\nend<BR>\n" + test::kClosing));
}

TEST(EndToEnd, LineCountLimit) {
  TempDir dir;
  std::string source = "t\n";
  std::string page = test::kHead + "t" + test::kHeadEnd;
  // The title and 1024 lines fill the limit of 1025, so the last "a" is missing from the page.
  for (int i = 1; i <= 1025; ++i) {
    source += "a\n";
    if (i <= 1024) page += "a<BR>\n";
  }
  WriteFile(dir / "memo.txt", OnDisk(source));
  const auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_NE(r.output.find(test::LineCountMessage(1025) + kReportStart), std::string::npos) << test::Utf8(r.output);
  EXPECT_EQ(ReadFile(dir / "memo.htm"), OnDisk(page + test::kClosing));
}

TEST(EndToEnd, PageBeyond32KIsWrittenWholeAndReported) {
  TempDir dir;
  std::string source = "t\n";
  // With the title the source is 7962 bytes, under 8 KiB. Each tab gives eight bytes in the page:
  // 8 x (994 x 8 + 5) and 57 for the rest make 63713.
  for (int i = 0; i < 8; ++i) source += std::string(994, '\t') + "\n";
  WriteFile(dir / "memo.txt", source);
  const auto r = RunTamsek(dir.path(), {"memo.txt"});
  const std::string page = ReadFile(dir / "memo.htm");
  EXPECT_EQ(page.size(), 63713u + 10u);  // ten lines, each with its CR
  EXPECT_EQ(page.substr(page.size() - 16), "</BODY></HTML>\r\n");
  EXPECT_NE(r.output.find(" 63713" + Sjis(u8"ﾊﾞｲﾄ\n")), std::string::npos) << test::Utf8(r.output);
}

}  // namespace
}  // namespace tamsek
