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

// Copies the bytes unchanged; a char8_t string does not convert to std::string by itself. Text
// meant to stay UTF-8 goes through here, text for a Shift-JIS file through Sjis.
std::string AsText(const std::u8string& s) { return std::string(s.begin(), s.end()); }

const std::u8string kMemo = u8"お知らせ\n・野菜\tと果物\nﾒﾆｭｰ <電話<1:03-1234>\n";

// The page made from the Shift-JIS text is the reference, and the same text in the other forms
// must give the same bytes.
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
    // The cases share one directory, so the memo.htm of the case before is still there. The status
    // has to be checked along with the page.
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
  // The kanji and kana here take three bytes in UTF-8 and two or one in Shift-JIS, so this number
  // is smaller than the file's size.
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
    // Neither run may leave a page, not even one with the text before the bad character.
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
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--large", "--from=utf-8", "more.txt"}).status, 0);

  const auto times = [](const std::u8string& unit, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += AsText(unit);
    return s;
  };
  const std::string mark = "\xef\xbb\xbf";
  struct Case {
    const char* what;
    std::string source;
    std::string errors;
  };
  // The size given is the Shift-JIS bytes the limit counts, whether the
  // text was converted or was too large even to load; the mark counts none.
  const Case cases[] = {
      {"converted, over the limit", more, "tamsek: memo.txt: over 8 KiB (8358 bytes)\n"},
      {"too large to load: kana", times(u8"あ", 30000), "tamsek: memo.txt: over 8 KiB (60000 bytes)\n"},
      {"too large to load: half-width katakana", mark + times(u8"ｱｲ\n", 9000),
       "tamsek: memo.txt: over 8 KiB (27000 bytes)\n"},
      {"too large to load: all sorts", times(u8"aé¥あｱ", 6000), "tamsek: memo.txt: over 8 KiB (48000 bytes)\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "memo.txt", c.source);
    auto r = RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "memo.txt"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.errors, c.errors) << c.what;
  }
  // 24577 bytes of UTF-8 with the mark, 8192 of Shift-JIS, fit (the one
  // long line is cut).
  WriteFile(dir / "memo.txt", mark + times(u8"ｱ", 8191) + "\n");
  auto r = RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "memo.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors.find("over 8 KiB"), std::string::npos) << r.errors;
  EXPECT_TRUE(FileExists(dir / "memo.htm"));
}

// The converter writes ¥ as 0x5C and ‾ as '~', a backslash and a tilde on
// every screen of today: they are their full-width forms, as the other
// characters whose CP932 code stands for another character are.
TEST(FromUtf8, CharactersOfAnotherCodeTakeTheirFullWidthForms) {
  struct Case {
    std::u8string character;
    std::string code;
  };
  const Case cases[] = {
      {u8"\u00a5", "\x81\x8f"},  // ¥ as ￥
      {u8"\u203e", "\x81\x50"},  // ‾ as ￣
      {u8"\u00a2", "\x81\x91"},  // ¢ as ￠
      {u8"\u00a3", "\x81\x92"},  // £ as ￡
      {u8"\u00ac", "\x81\xca"},  // ¬ as ￢
      {u8"\u2014", "\x81\x5c"},  // — as ―
      {u8"\u2016", "\x81\x61"},  // ‖ as ∥
      {u8"\u2212", "\x81\x7c"},  // − as －
      {u8"\u301c", "\x81\x60"},  // 〜 as ～
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "memo.txt", "t\n<" + AsText(c.character) + "100>\n");
    auto r = RunTamsekApart(dir.path(), {"-q", "--from=utf-8", "memo.txt"});
    EXPECT_EQ(r.status, 0) << test::Utf8(c.code);
    EXPECT_NE(ReadFile(dir / "memo.htm").find("&lt;" + c.code + "100&gt;"), std::string::npos) << test::Utf8(c.code);
  }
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
      // ﾏｲ reads as U+03F2, no letter of a Latin word beside the C.
      {"half-width katakana beside letters that read as UTF-8", Sjis(u8"PCﾏｲﾅｽ\n"), false},
      {"a degree sign beside a letter", AsText(u8"25°C\n"), true},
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
  // The locale sets the encoding of the console: the report and the name come out in UTF-8
  // although the source is Shift-JIS.
  EXPECT_EQ(r.output.rfind("\x1b[0;1;37m" + AsText(u8"変換が終了しました\n") + "\x1b[0;1;36m" + utf8Name, 0), 0u)
      << r.output;
  // A two-byte character a terminal shows one column wide keeps its two.
  WriteFile(dir / AsText(u8"○.txt"), "t\n");
  // An empty LC_ALL counts as unset, so LANG picks the encoding here.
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
         {ShellQuote(utf8Name), std::string("-q --from=utf-8 memo.txt - >/dev/null"), std::string("memo.txt"),
          std::string("-q --from=auto --to=utf-8 --substitute=ref memo.txt - >/dev/null")}) {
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
