// Names at the boundary: arguments and working directories the program can
// and cannot spell, drive c:, and the working directory's own spelling.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::FileExists;
using test::kCannotOpenPage;
using test::kNoSource;
using test::ListDir;
using test::RunTamsek;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

const std::string kDone = Sjis(u8"変換が終了しました");

void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

TEST(Names, AnArgumentIsUsedOnlyWhenItsShiftJisFormStandsForTheSameCharacters) {
  const std::string refused = EndingMessage(u8"ｴﾗｰ:ﾌｧｲﾙ名にShift-JISにない文字があります\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string quiet;  // the -q line
  };
  const Case cases[] = {
      // ¥ is 0x5C in Shift-JIS, the path separator: price/100.txt is not it.
      {"a yen sign", {"price\u00a5100.txt"}, "tamsek: price\u00a5100.txt: no Shift-JIS form for '\u00a5'\n"},
      // é has no Shift-JIS form; its UTF-8 bytes as Shift-JIS name another file.
      {"a character Shift-JIS lacks",
       {"caf\xc3\xa9.txt"},
       "tamsek: caf\xc3\xa9.txt: no Shift-JIS form for '\xc3\xa9'\n"},
      {"a directory on the way",
       {"caf\xc3\xa9/memo.txt"},
       "tamsek: caf\xc3\xa9/memo.txt: no Shift-JIS form for '\xc3\xa9'\n"},
      {"an overline, '~' in Shift-JIS",
       {"\xe2\x80\xbe.txt"},
       "tamsek: \xe2\x80\xbe.txt: no Shift-JIS form for '\xe2\x80\xbe'\n"},
      {"a page name with a yen sign",
       {"memo.txt", "out\xc2\xa5page.htm"},
       "tamsek: out\xc2\xa5page.htm: no Shift-JIS form for '\xc2\xa5'\n"},
      {"the first of several",
       {"\xe2\x82\xac\xc3\xa9.txt"},
       "tamsek: \xe2\x82\xac\xc3\xa9.txt: no Shift-JIS form for '\xe2\x82\xac'\n"},
      {"a control byte shown safely", {"\x1b]0;\xc3\xa9"}, "tamsek: ?]0;\xc3\xa9: no Shift-JIS form for '\xc3\xa9'\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeDir(dir / "price");
    WriteFile(dir / "price/100.txt", "Price\n");
    WriteFile(dir / "caf\xef\xbe\x83\xef\xbd\xa9.txt", "Cafe\n");  // cafﾃｩ.txt
    WriteFile(dir / "~.txt", "Tilde\n");
    WriteFile(dir / "memo.txt", "Memo\n");
    MakeDir(dir / "out");
    const std::vector<std::string> before = ListDir(dir.path());
    const test::RunResult r = RunTamsek(dir.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.output, refused) << c.what;
    std::vector<std::string> quiet = c.args;
    quiet.insert(quiet.begin(), "-q");
    const test::RunResult q = RunTamsek(dir.path(), quiet);
    EXPECT_EQ(q.status, 1) << c.what;
    EXPECT_EQ(q.output, c.quiet) << c.what;
    EXPECT_EQ(ListDir(dir.path()), before) << c.what;
    EXPECT_TRUE(ListDir(dir / "price").size() == 1 && ListDir(dir / "out").empty()) << c.what;
  }
}

TEST(Names, AFileIsFoundUnderTheUnicodeFormItHasOnDisk) {
  // 〜 (U+301C, as input methods type it) and ～ (U+FF5E) are both 0x8160.
  for (const std::string onDisk : {"\xe3\x80\x9c", "\xef\xbd\x9e"}) {
    for (const std::string typed : {"\xe3\x80\x9c", "\xef\xbd\x9e"}) {
      TempDir dir;
      WriteFile(dir / (onDisk + ".txt"), "Wave\n");
      const test::RunResult r = RunTamsek(dir.path(), {typed + ".txt"});
      EXPECT_EQ(r.status, 0) << test::Utf8(r.output);
      EXPECT_NE(r.output.find(kDone), std::string::npos);
      // The new page takes the form the source has on disk, or else the
      // one typed.
      EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{onDisk + ".htm", onDisk + ".txt"}))
          << "on disk " << onDisk << ", typed " << typed;
    }
  }
}

TEST(Names, TheBrowserWritesThePageOfATextInTheFormTheTextHas) {
  TempDir dir;
  WriteFile(dir / "\xe3\x80\x9c.txt", "Wave\n");  // 〜.txt, listed as 0x8160.TXT
  const test::RunResult r = RunTamsek(dir.path(), {}, "\r");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"\xe3\x80\x9c.htm", "\xe3\x80\x9c.txt"}))
      << test::Utf8(r.output);
  EXPECT_NE(r.output.find("\xa5\x1b[0;1;37;46m\x81\x60      .txt"), std::string::npos) << "marked as converted";
}

// A working directory that cannot be a z: path is drive c:, whose root is
// the directory itself.
TEST(Names, AWorkingDirectoryDosCannotSpellIsDriveC) {
  TempDir base;
  const std::string longName(200, 'l');
  const std::string dirs[] = {
      base / "caf\xc3\xa9",                // café: é has no Shift-JIS form
      base / "\xed\x95\x9c\xea\xb5\xad",   // 한국
      base / "a\\b",                       // a backslash in a name
      base / "price\xc2\xa5",              // a yen sign
      base / (longName + "/" + longName),  // no room left for a name
  };
  MakeDir(base / longName);
  for (const std::string& dir : dirs) {
    MakeDir(dir);
    WriteFile(dir + "/memo.txt", "Memo\n");
    WriteFile(base / "above.txt", "Above\n");
    const test::RunResult r = RunTamsek(dir, {"memo.txt"});
    EXPECT_EQ(r.status, 0) << test::Utf8(r.output);
    EXPECT_TRUE(FileExists(dir + "/memo.htm")) << dir;
    // Names do not climb above c:'s root.
    const test::RunResult up = RunTamsek(dir, {"..\\above.txt"});
    EXPECT_EQ(up.status, 1);
    EXPECT_EQ(up.output, kNoSource);
    EXPECT_FALSE(FileExists(base / "above.htm"));
    // The browser shows c:\ and lists what is there.
    const test::RunResult browse = RunTamsek(dir, {}, "\x1b");
    EXPECT_NE(browse.output.find("\x1b[13;01Hc:\\" + std::string(77, ' ')), std::string::npos) << dir;
    EXPECT_NE(browse.output.find("memo    .txt"), std::string::npos);
    // And converts what it lists there.
    unlink((dir + "/memo.htm").c_str());
    RunTamsek(dir, {}, "\r");
    EXPECT_TRUE(FileExists(dir + "/memo.htm")) << "from the browser in " << dir;
  }
}

TEST(Names, OnDriveCAbsoluteNamesAndZStillNameTheHost) {
  TempDir base;
  const std::string dir = base / "caf\xc3\xa9";
  MakeDir(dir);
  WriteFile(base / "src.txt", "Source\n");
  // A name from the host root: read there, the page in the working directory.
  test::RunResult r = RunTamsek(dir, {base / "src.txt", "out.htm"});
  EXPECT_EQ(r.status, 0) << test::Utf8(r.output);
  EXPECT_TRUE(FileExists(dir + "/out.htm"));
  std::string zPath = "z:" + base.path() + "\\src.txt";
  for (char& c : zPath) c = c == '/' ? '\\' : c;
  r = RunTamsek(dir, {zPath});
  EXPECT_EQ(r.status, 0) << test::Utf8(r.output);
  EXPECT_TRUE(FileExists(base / "src.htm"));
}

TEST(Names, AWorkingDirectoryThatNoLongerExistsEndsTheProgram) {
  TempDir base;
  MakeDir(base / "gone");
  int status = 0;
  const std::string out = test::Shell("cd " + test::ShellQuote(base / "gone") + " && rmdir ../gone && LC_ALL=C " +
                                          test::ShellQuote(TAMSEK_BINARY) + " memo.txt 2>&1",
                                      &status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, EndingMessage(u8"ｴﾗｰ:作業ﾃﾞｨﾚｸﾄﾘがありません\n"));
  EXPECT_EQ(ListDir(base.path()), std::vector<std::string>{});
  // With -q, one English line on stderr and nothing on stdout.
  MakeDir(base / "gone");
  const std::string quiet = test::Shell("cd " + test::ShellQuote(base / "gone") + " && rmdir ../gone && LC_ALL=C " +
                                            test::ShellQuote(TAMSEK_BINARY) + " -q memo.txt 2>&1 >/dev/null",
                                        &status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(quiet, "tamsek: the working directory no longer exists\n");
}

TEST(Names, TheWorkingDirectoryKeepsItsOwnSpelling) {
  TempDir base;
  for (const char* name : {"Work", "work"}) {
    MakeDir(base / name);
    WriteFile(base / name + "/other.txt", std::string(name) + "\n");
  }
  const test::RunResult r = RunTamsek(base / "Work", {"other.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(FileExists(base / "Work/other.htm"));
  EXPECT_FALSE(FileExists(base / "work/other.htm"));
  EXPECT_NE(test::ReadFile(base / "Work/other.htm").find("Work"), std::string::npos);

  // The browser in Work/inner lists a.txt there and converts it.
  MakeDir(base / "Work/inner");
  WriteFile(base / "Work/inner/a.txt", "A\n");
  const test::RunResult browse = RunTamsek(base / "Work/inner", {}, "\r");
  EXPECT_NE(browse.output.find(kDone), std::string::npos) << test::Utf8(browse.output);
  EXPECT_TRUE(FileExists(base / "Work/inner/a.htm"));
}

// The browser over long names: a text under its alias converts into the
// long-named page and gets its mark; a long-named directory is entered and
// shown by its alias.
TEST(Names, TheBrowserConvertsAndEntersLongNamesByTheirAliases) {
  TempDir dir;
  WriteFile(dir / "newsletter.txt", "News\n");
  MakeDir(dir / "Documents");
  WriteFile(dir / "Documents/Annual report.txt", "Report\n");
  const test::RunResult convert = RunTamsek(dir.path(), {}, "\r");
  EXPECT_TRUE(FileExists(dir / "newsletter.htm")) << test::Utf8(convert.output);
  EXPECT_NE(convert.output.find("\xa5\x1b[0;1;37;46mnewsle~1.txt"), std::string::npos) << "marked as converted";

  // newsle~1.txt, then the parent, then docume~1.
  const test::RunResult enter = RunTamsek(dir.path(), {}, "\x0a\x0a\r\r");
  std::string home = "z:" + dir.path();
  for (char& c : home) c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  EXPECT_NE(enter.output.find("\x1b[13;01H" + home + "\\docume~1 "), std::string::npos) << test::Utf8(enter.output);
  EXPECT_TRUE(FileExists(dir / "Documents/Annual report.htm"));
}

}  // namespace
}  // namespace tamsek
