// TAMSEK_CONSOLE: the terminal's encoding over what the locale says, for the
// report, the quiet lines and the browser alike.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::RunTamsek;
using test::RunTamsekApart;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

const std::string kDiary = "\xe6\x97\xa5\xe8\xa8\x98.txt";  // 日記.txt, as the file system spells it

struct Case {
  const char* what;
  // Set on top of the C locale that a run has by default. LC_ALL goes before LANG, so the LANG row
  // empties it first.
  std::vector<std::string> env;
  bool utf8;  // else Shift-JIS, the bytes as the program has them
  bool warned = false;
};

// UTF8 and cp932 are taken as other spellings of the two encodings. An empty value counts as none,
// and so does an unknown one, but with a warning.
const Case kCases[] = {
    {"the C locale", {}, false},
    {"the C locale, told utf-8", {"TAMSEK_CONSOLE=utf-8"}, true},
    {"LANG=C, told UTF8", {"LC_ALL=", "LANG=C", "TAMSEK_CONSOLE=UTF8"}, true},
    {"a UTF-8 locale", {"LC_ALL=C.UTF-8"}, true},
    {"a UTF-8 locale, told shift_jis", {"LC_ALL=C.UTF-8", "TAMSEK_CONSOLE=shift_jis"}, false},
    {"a UTF-8 locale, told cp932", {"LC_ALL=C.UTF-8", "TAMSEK_CONSOLE=cp932"}, false},
    {"empty: the locale decides", {"LC_ALL=C.UTF-8", "TAMSEK_CONSOLE="}, true},
    {"unknown: the locale decides", {"LC_ALL=C.UTF-8", "TAMSEK_CONSOLE=latin1"}, true, true},
};

const std::string kWarning = "tamsek: TAMSEK_CONSOLE='latin1' is neither utf-8 nor shift_jis; the locale decides\n";

std::string InForm(bool utf8, std::u8string_view text) {
  return utf8 ? std::string(text.begin(), text.end()) : Sjis(text);
}

TEST(ConsoleEncoding, TheReportAndTheQuietLines) {
  for (const Case& c : kCases) {
    TempDir dir;
    WriteFile(dir / kDiary, "t\n");
    auto report = RunTamsekApart(dir.path(), {kDiary}, "", c.env);
    EXPECT_EQ(report.status, 0) << c.what;
    EXPECT_NE(report.output.find(InForm(c.utf8, u8"変換が終了しました")), std::string::npos)
        << c.what << ": " << report.output;
    EXPECT_NE(report.output.find(InForm(c.utf8, u8"日記.txt")), std::string::npos) << c.what;
    // The warning belongs on the error stream, so the report itself stays as it is.
    EXPECT_EQ(report.errors, c.warned ? kWarning : "") << c.what;

    // Emptying the file makes the quiet run fail, which is what gives it a line with a name to
    // print.
    WriteFile(dir / kDiary, "");
    auto diary = RunTamsekApart(dir.path(), {"-q", kDiary}, "", c.env);
    EXPECT_EQ(diary.errors, (c.warned ? kWarning : "") + "tamsek: " + InForm(c.utf8, u8"日記.txt") + ": empty\n")
        << c.what;
  }
}

TEST(ConsoleEncoding, TheBrowser) {
  for (const Case& c : kCases) {
    TempDir dir;
    WriteFile(dir / kDiary, "t\n");
    // ESC as the only input quits the browser at once, and that ends with status 1.
    auto r = RunTamsek(dir.path(), {}, "\x1b", c.env);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.output.find(InForm(c.utf8, u8"終了:ESC or Q")), std::string::npos) << c.what;
    EXPECT_NE(r.output.find(InForm(c.utf8, u8"ﾌｧｲﾙ名")), std::string::npos) << c.what;
    // The name is sought without its .txt, since the list fills the part before the '.' to eight
    // columns.
    EXPECT_NE(r.output.find(InForm(c.utf8, u8"日記")), std::string::npos) << c.what;
    // RunTamsek joins both streams, so their order shows: the output begins with the warning or,
    // without one, with the clearing of the screen.
    EXPECT_EQ(r.output.rfind(c.warned ? kWarning : "\x1b[2J", 0), 0u) << c.what << ": warned before the screen";
  }
}

}  // namespace
}  // namespace tamsek
