// Sources in UTF-8 (--from=utf-8, the warning without it) and the built-in
// conversions on the console: no converter module is loaded for the C and
// UTF-8 locales.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::FileExists;
using test::ReadFile;
using test::RunTamsekApart;
using test::Shell;
using test::ShellQuote;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

std::string AsText(const std::u8string& s) { return std::string(s.begin(), s.end()); }

const std::u8string kMemo = u8"お知らせ\n・野菜\tと果物\nﾒﾆｭｰ <電話<1:03-1234>\n";

TEST(FromUtf8, GivesThePageOfTheShiftJisText) {
  TempDir dir;
  WriteFile(dir / "sjis.txt", Sjis(kMemo));
  ASSERT_EQ(RunTamsekApart(dir.path(), {"sjis.txt"}).status, 0);
  const std::string page = ReadFile(dir / "sjis.htm");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string source;
  };
  const Case cases[] = {
      {"utf-8", {"--from=utf-8"}, AsText(kMemo)},
      {"UTF8 in capitals", {"--from=UTF8"}, AsText(kMemo)},
      {"a byte order mark", {"--from=utf-8"}, "\xef\xbb\xbf" + AsText(kMemo)},
      {"CR LF lines", {"--from=utf-8"}, "\xef\xbb\xbf" + test::OnDisk(AsText(kMemo))},
      {"shift_jis named", {"--from=shift_jis"}, Sjis(kMemo)},
      {"sjis", {"--from=sjis"}, Sjis(kMemo)},
      {"cp932", {"--from=cp932"}, Sjis(kMemo)},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "memo.txt", c.source);
    std::vector<std::string> args = c.args;
    args.push_back("memo.txt");
    auto r = RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.output;
    EXPECT_EQ(ReadFile(dir / "memo.htm"), page) << c.what;
    EXPECT_EQ(r.errors, "") << c.what;
  }
  // The report counts the Shift-JIS bytes the job worked on.
  WriteFile(dir / "memo.txt", AsText(kMemo));
  auto r = RunTamsekApart(dir.path(), {"--from=utf-8", "memo.txt"});
  EXPECT_NE(r.output.find("100% " + std::to_string(Sjis(kMemo).size()) + Sjis(u8"ﾊﾞｲﾄ")), std::string::npos);
}

TEST(FromUtf8, ACharacterWithoutAShiftJisFormStopsTheJob) {
  struct Case {
    const char* what;
    std::string source;
    std::string english;
    std::u8string console;
  };
  const Case cases[] = {
      {"an emoji", "title\nab\xf0\x9f\x98\x80\n", "tamsek: memo.txt: line 2, column 3: U+1F600 has no Shift-JIS form\n",
       u8"ｴﾗｰ:Shift-JISにない文字です 2行 3桁\n"},
      {"a letter of another script", AsText(u8"t\n\nあいう\u0915\n"),
       "tamsek: memo.txt: line 3, column 4: U+0915 has no Shift-JIS form\n", u8"ｴﾗｰ:Shift-JISにない文字です 3行 4桁\n"},
      {"bytes that are not UTF-8", Sjis(u8"題\n"), "tamsek: memo.txt: line 1, column 1: not UTF-8\n",
       u8"ｴﾗｰ:UTF-8の文字ではありません 1行 1桁\n"},
      {"a byte order mark alone", "\xef\xbb\xbf", "tamsek: memo.txt: empty\n", u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "memo.txt", c.source);
    auto quiet = RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "memo.txt"});
    EXPECT_EQ(quiet.status, 1) << c.what;
    EXPECT_EQ(quiet.errors, c.english) << c.what;
    auto shown = RunTamsekApart(dir.path(), {"--from=utf-8", "memo.txt"});
    EXPECT_EQ(shown.output, EndingMessage(c.console)) << c.what;
    EXPECT_FALSE(FileExists(dir / "memo.htm")) << c.what;
  }
}

TEST(FromUtf8, TheLimitsCountTheShiftJisBytes) {
  TempDir dir;
  // 3000 kana: 9000 bytes of UTF-8, 6000 of Shift-JIS.
  std::string kana;
  for (int i = 0; i < 3000; ++i) kana += (i % 100 == 99) ? AsText(u8"\n") : AsText(u8"あ");
  WriteFile(dir / "kana.txt", "t\n" + kana);
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "kana.txt"}).status, 0);
  std::string more;
  for (int i = 0; i < 4200; ++i) more += (i % 100 == 99) ? AsText(u8"\n") : AsText(u8"あ");
  WriteFile(dir / "more.txt", more);
  auto r = RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "more.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "tamsek: more.txt: over 8 KiB (8358 bytes)\n");
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--large", "--from=utf-8", "more.txt"}).status, 0);
}

TEST(LooksLikeUtf8, WarnsAndStillWritesThePage) {
  struct Case {
    const char* what;
    std::string source;
    bool warned;
  };
  const Case cases[] = {
      {"Japanese in UTF-8", AsText(kMemo), true},
      {"a byte order mark", "\xef\xbb\xbftitle\n", true},
      {"one accented letter", "caf\xc3\xa9\n", true},
      {"Shift-JIS", Sjis(kMemo), false},
      {"ASCII", "title\nbody\n", false},
      {"half-width katakana", Sjis(u8"ﾒﾆｭｰ\n"), false},
      {"half-width katakana that read as UTF-8", Sjis(u8"ﾏｲﾅｽ ﾃｽ\n"), false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "memo.txt", c.source);
    auto r = RunTamsekApart(dir.path(), {"-q", "memo.txt"});
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.errors, c.warned ? "tamsek: memo.txt looks like UTF-8; try --from=utf-8\n" : "") << c.what;
    EXPECT_TRUE(FileExists(dir / "memo.htm")) << c.what;
    // Not with the encoding given, even as Shift-JIS.
    EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--from=sjis", "memo.txt"}).errors, "") << c.what;
  }
}

TEST(BuiltInConversions, TheConsoleAndNamesInAUtf8Locale) {
  TempDir dir;
  const std::string utf8Name = AsText(u8"日記.txt");
  WriteFile(dir / utf8Name, Sjis(u8"題\n"));
  auto r = RunTamsekApart(dir.path(), {utf8Name}, "", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(FileExists(dir / AsText(u8"日記.htm")));
  EXPECT_EQ(r.output.rfind("\x1b[0;1;37m" + AsText(u8"変換が終了しました\n") + "\x1b[0;1;36m" + utf8Name, 0), 0u)
      << r.output;
  // A two-byte character a terminal shows one column wide keeps its two.
  WriteFile(dir / AsText(u8"○.txt"), "t\n");
  auto narrow = RunTamsekApart(dir.path(), {AsText(u8"○.txt")}, "", {"LC_ALL=", "LANG=ja_JP.UTF-8"});
  EXPECT_NE(narrow.output.find(AsText(u8"○ .txt")), std::string::npos) << narrow.output;
  // The English lines of -q too.
  WriteFile(dir / utf8Name, "");
  auto quiet = RunTamsekApart(dir.path(), {"-q", utf8Name}, "", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(quiet.errors, "tamsek: " + utf8Name + ": empty\n");
}

TEST(BuiltInConversions, NoConverterModuleIsOpened) {
  if (Shell("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  const std::string utf8Name = AsText(u8"日記.txt");
  WriteFile(dir / utf8Name, Sjis(u8"題\n本文\n"));
  WriteFile(dir / "memo.txt", AsText(u8"題\n本文\n"));
  for (const char* locale : {"C.UTF-8", "C", "en_US.UTF-8"}) {
    for (const std::string& args :
         {ShellQuote(utf8Name), std::string("-q --from=utf-8 memo.txt - >/dev/null"), std::string("memo.txt")}) {
      int status = 0;
      const std::string trace =
          Shell("cd " + ShellQuote(dir.path()) + " && LC_ALL=" + locale + " strace -f -e trace=openat,open " +
                    ShellQuote(TAMSEK_BINARY) + " " + args + " 2>&1 >/dev/null",
                &status);
      EXPECT_EQ(trace.find("gconv"), std::string::npos) << locale << " " << args << ":\n" << trace;
      EXPECT_EQ(trace.find("/usr/lib/locale"), std::string::npos) << locale << " " << args << ":\n" << trace;
    }
  }
}

}  // namespace
}  // namespace tamsek
