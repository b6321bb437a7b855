// The browser on memos of other encodings: the previews as --from reads
// them, and the warning after the report of a UTF-8 memo converted as
// Shift-JIS.
// POSIX only: drives the built program through a terminal.
#include <gtest/gtest.h>

#include <string>

#include "interactive_test_support.h"
#include "support/test_support.h"
#include "tmux_session.h"

namespace tamsek {
namespace {

using test::Have;
using test::TmuxSession;

// Copies the UTF-8 code units one by one into a plain `char` string, since `std::string` cannot be
// built directly from a `char8_t` literal.
std::string AsText(std::u8string_view s) { return std::string(s.begin(), s.end()); }

class TmuxEncodings : public ::testing::Test {
 protected:
  // A skip raised here also keeps the test body from running, so no test starts a session without
  // tmux.
  void SetUp() override {
    if (!Have("tmux") || !Have("bash")) GTEST_SKIP() << "tmux (and bash) are needed";
    // memo.txt in UTF-8, wide.txt in UTF-16 with its mark.
    test::WriteFile(dir_ / "memo.txt", AsText(u8"お知らせ：野菜と果物\n本文🎉\n"));
    // The length is passed because the text holds zero bytes: 2 for the mark, 8 for four
    // characters, 4 for CR and LF make 14. Without it the string would end at the first zero.
    test::WriteFile(dir_ / "wide.txt", std::string("\xff\xfe\x4a\x30\xe5\x77\x89\x30\x5b\x30\x0d\x00\x0a\x00", 14));
    home_ = test::DosDirectory(dir_.path());
  }

  // The session, started and showing its list.
  bool Started(const TmuxSession& t) const { return t.UntilRowHas(0, "Velmor TAMSEK") && t.UntilRow(12, home_); }

  test::TempDir dir_;
  std::string home_;
};

TEST_F(TmuxEncodings, PreviewsAreReadAsFromSays) {
  struct Case {
    const char* options;
    const char* memo;  // what memo.txt's row shows
    const char* wide;
  };
  // A null entry leaves that row unchecked. In the memo's preview the line break shows as a space
  // and 🎉 as 〓.
  const Case cases[] = {
      {"--from=utf-8", "お知らせ：野菜と果物 本文〓", nullptr},
      {"--from=auto", "お知らせ：野菜と果物 本文〓", "お知らせ"},
      {"--from=utf-16", nullptr, "お知らせ"},
  };
  for (const Case& c : cases) {
    TmuxSession t(dir_.path(), 80, 24, false, c.options);
    ASSERT_TRUE(Started(t)) << c.options;
    if (c.memo != nullptr) {
      EXPECT_TRUE(t.UntilRowHas(2, c.memo)) << c.options << "\n" << test::Utf8(t.Row(2));
    }
    if (c.wide != nullptr) {
      EXPECT_TRUE(t.UntilRowHas(3, c.wide)) << c.options << "\n" << test::Utf8(t.Row(3));
    }
    t.Keys("Escape");
    EXPECT_EQ(t.WaitForExit(), 1);
  }
}

TEST_F(TmuxEncodings, AUtf8MemoConvertedAsShiftJisIsWarnedOfAfterTheReport) {
  TmuxSession t(dir_.path());
  ASSERT_TRUE(Started(t));
  // Replaces the text from SetUp before Enter is sent, so the conversion reads a memo without 🎉
  // and no substitution warning moves the report's rows.
  test::WriteFile(dir_ / "memo.txt", AsText(u8"お知らせ\n本文\n"));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRow(17, "変換が終了しました")) << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRowHas(19, "memo.htm"));
  EXPECT_TRUE(t.UntilRow(20, "ｹｲｺｸ:UTF-8のﾃｷｽﾄのようです --from=utf-8 で変換できます"))
      << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

TEST_F(TmuxEncodings, ConversionsFollowFromAndSubstitute) {
  TmuxSession t(dir_.path(), 80, 24, false, "--from=auto --substitute=ref --to=utf-8");
  ASSERT_TRUE(Started(t));
  t.Keys("Enter");
  ASSERT_TRUE(t.UntilRowHas(17, "ｹｲｺｸ:Shift-JISにない文字を置き換えました 2行 3桁 U+1F389"))
      << test::Utf8(t.Tmux("capture-pane -p -t 0"));
  EXPECT_TRUE(t.UntilRow(18, "変換が終了しました"));
  EXPECT_TRUE(t.UntilRowHas(20, "memo.htm"));
  // Read only after the report names the page. 🎉 becomes a reference even though the page is
  // written in UTF-8, and the memo's first line goes to the title alone.
  EXPECT_EQ(test::ReadFile(dir_ / "memo.htm"),
            test::OnDisk(AsText(u8"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                                u8"<META name=\"viewport\" content=\"width=device-width\"><TITLE>お知らせ：野菜と果物"
                                u8"</TITLE></HEAD><BODY>\n本文&#x1F389;<BR>\n</BODY></HTML>\n")));
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 1);
}

}  // namespace
}  // namespace tamsek
