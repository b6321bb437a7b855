// The built program on real files: page bytes on disk and console bytes.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::FileExists;
using test::kCannotOpenPage;
using test::kEnd;
using test::kPageWriteFailed;
using test::ListDir;
using test::ReadFile;
using test::RunTamsek;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// The report for a page on disk: its size counts each CR LF once.
std::string Report(const std::string& in, long n, const std::string& out, const std::string& pageOnDisk) {
  // A CR LF on disk counts one byte, because its CR is taken off here: a page of 79 bytes with 2
  // CRs gives w = 77.
  const long w = static_cast<long>(pageOnDisk.size() - std::count(pageOnDisk.begin(), pageOnDisk.end(), '\r'));
  // The percentage is cut, not rounded: w = 77 and n = 14 give 5.5, so 550. n must not be 0, which
  // holds while callers pass the size of a source that was converted.
  const unsigned p = static_cast<unsigned>(static_cast<long double>(w) / n * 100.0L);
  // The upper bar is a fixed ten underscores for 100%, so the lower one gets one space per 10%:
  // 550% draws 55. It stops at 410 spaces, while the number beside it is printed uncapped. The
  // names go in as given, so the caller passes them in the console's encoding.
  return "\x1b[0;1;37m" + Sjis(u8"変換が終了しました\n") + "\x1b[0;1;36m" + in + "\x1b[0;1;37;46m" +
         std::string(10, '_') + "\x1b[0;1;36m100% " + std::to_string(n) + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0;1;32m" + out +
         "\x1b[0;1;37;42m" + std::string(std::min(p / 10, 410u), ' ') + "\x1b[0;1;32m" + std::to_string(p) + "% " +
         std::to_string(w) + Sjis(u8"ﾊﾞｲﾄ\n");
}

TEST(CommandLine, OneNameWritesThePageBesideTheSource) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "My page\r\nHello\r\n");
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(FileExists(dir / "memo.htm"));
  const std::string page = ReadFile(dir / "memo.htm");
  // The source has 7 + 2 + 5 + 2 = 16 bytes on disk, and the report must say 14, since each CR LF
  // counts once there too.
  EXPECT_EQ(r.output, Report("memo.txt", 14, "memo.htm", page) + kEnd);
  // The whole listing is compared, so a stray file left beside the page would fail as well.
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"memo.htm", "memo.txt"}));
  EXPECT_EQ(ReadFile(dir / "memo.txt"), "My page\r\nHello\r\n");
}

// With one name, the page is the source's name as typed, its last part cut at the last '.' and
// given .htm; with two, the second name is used as it stands, so "noext" gets no ending.
TEST(CommandLine, PageNamesOfTheModes) {
  struct Case {
    std::vector<std::string> args;
    // Source and page are paths below the test's own directory, even where `from` starts the
    // program deeper down: "../up" typed in sub is "up" here.
    std::string source;
    std::string page;
    std::string from = "";  // the working directory below the test's own
  };
  // "a.b.txt" is cut at its last '.' and gives a.b.htm, while the '.' that begins ".notes" cuts
  // nothing. A backslash separates parts as '/' does.
  const Case cases[] = {
      {{"readme"}, "readme", "readme.htm"},
      {{"a.b.txt"}, "a.b.txt", "a.b.htm"},
      {{"in.txt", "out.html"}, "in.txt", "out.html"},
      {{"in.txt", "noext"}, "in.txt", "noext"},
      {{"sub/x.txt"}, "sub/x.txt", "sub/x.htm"},
      {{"Sub\\X.TXT"}, "sub/x.txt", "sub/X.htm"},  // found in any case; the page as spelled
      // Only a '.' of the last part cuts the name.
      {{"site.v2/readme"}, "site.v2/readme", "site.v2/readme.htm"},
      {{"site.v2\\readme"}, "site.v2/readme", "site.v2/readme.htm"},
      {{"./-"}, "-", "-.htm"},
      {{"../up"}, "up", "up.htm", "sub"},
      {{"..\\memo"}, "memo", "memo.htm", "sub"},
      {{".notes"}, ".notes", ".notes.htm"},
      // A directory reached through its 8.3 alias keeps its whole name.
      {{"MYSITE~1.V2/readme"}, "my.site.v2/readme", "my.site.v2/readme.htm"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const char* sub : {"sub", "site.v2", "my.site.v2"}) mkdir((dir / sub).c_str(), 0755);
    WriteFile(dir / c.source, "title\n");
    // Cutting "site.v2/readme" at the directory's '.' would name site.htm. It holds a page on
    // purpose: a file that is none would be refused, not replaced, and so could not show the
    // damage.
    WriteFile(dir / "site.htm", "<html>the page of site.txt</html>");
    auto r = RunTamsek(c.from.empty() ? dir.path() : dir / c.from, c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.output;
    EXPECT_TRUE(FileExists(dir / c.page)) << c.args[0];
    EXPECT_EQ(ReadFile(dir / c.source), "title\n");
    EXPECT_EQ(ReadFile(dir / "site.htm"), "<html>the page of site.txt</html>") << c.args[0];
    // Names that a wrong cut would give, such as ".htm" from ".notes" or "MYSITE~1.htm" from
    // "MYSITE~1.V2/readme".
    for (const char* wrong : {".htm", "..htm", "sub/.htm", "my.htm", "MYSITE~1.htm"}) {
      EXPECT_FALSE(FileExists(dir / wrong)) << c.args[0] << ": " << wrong;
    }
  }
}

TEST(CommandLine, AbsoluteNamesAreUsedAsTheyStand) {
  TempDir dir;
  TempDir elsewhere;
  WriteFile(dir / "memo.txt", "t\n");
  auto r = RunTamsek(elsewhere.path(), {dir / "memo.txt"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(FileExists(dir / "memo.htm"));
  EXPECT_TRUE(ListDir(elsewhere.path()).empty());
}

TEST(CommandLine, LoadFailuresShowTheirMessageAndWriteNothing) {
  struct Case {
    const char* what;
    std::string content;  // empty name means: no file at all
    // This tells a missing file from an empty one, since `content` is "" for both.
    bool create;
    std::u8string message;
  };
  // CRs and NULs do not count and 0x1A ends the text, so those rows report 0 bytes. The limit is
  // 8192 bytes, which makes 8193 the first size refused. "\x1a" stands apart from "abc" because a
  // hex escape would take a, b and c in as digits. The UTF-16 rows give their lengths, 10 and 8,
  // because a C string would end at the first NUL.
  const Case cases[] = {
      {"missing", "", false, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません\n"},
      {"empty", "", true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"},
      {"only CRs", "\r\r", true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"},
      {"0x1A first",
       "\x1a"
       "abc",
       true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"},
      {"8193 bytes", std::string(8193, 'a'), true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 8Kﾊﾞｲﾄを超えています\n"},
      {"9000 bytes", std::string(9000, 'a'), true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 8Kﾊﾞｲﾄを超えています\n"},
      {"only NULs", std::string(3, '\0'), true, u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"},
      // What Notepad saves as "Unicode", and its big-endian form.
      {"UTF-16", std::string("\xff\xfeT\0i\0\r\0\n\0", 10), true,
       u8"ｴﾗｰ:UTF-16のﾃｷｽﾄです --from=utf-16 で変換できます\n"},
      {"UTF-16 big-endian", std::string("\xfe\xff\0T\0i\0\n", 8), true,
       u8"ｴﾗｰ:UTF-16のﾃｷｽﾄです --from=utf-16 で変換できます\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.create) WriteFile(dir / "memo.txt", c.content);
    auto r = RunTamsek(dir.path(), {"memo.txt"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.output, EndingMessage(c.message)) << c.what;
    EXPECT_FALSE(FileExists(dir / "memo.htm")) << c.what;
    if (c.create) {
      EXPECT_EQ(ReadFile(dir / "memo.txt"), c.content) << c.what;
    }
  }
}

// A NUL byte is dropped wherever it stands, in either encoding, and the
// text after it is converted; a UTF-16 text is refused in either.
TEST(CommandLine, NulBytesAreDroppedAndUtf16IsRefused) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string source;
    std::string same;  // the source whose page it gives
  };
  // The s suffix keeps what follows a NUL in the literal. In the third row 0x93, NUL, 0xFA must
  // act as 0x93 0xFA, the Shift-JIS bytes of 日, so a NUL may not break up a character.
  const Case cases[] = {
      {"a NUL in the title", {}, "Title\0tail\nbody\n"s, "Titletail\nbody\n"},
      {"NULs between the lines", {}, "a\n\0\0\nb\0\n"s, "a\n\nb\n"},
      {"a NUL inside a two-byte character", {}, Sjis(u8"題") + "\n\x93\0\xfa\n"s, Sjis(u8"題\n日\n")},
      {"UTF-8", {"--from=utf-8"}, "Title\0tail\n\xe6\x97\xa5\0\n"s, "Titletail\n" + Sjis(u8"日") + "\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "same.txt", c.same);
    // The reference page comes from a run without options, so the UTF-8 row is compared with the
    // page of the same text in Shift-JIS.
    ASSERT_EQ(RunTamsek(dir.path(), {"same.txt"}).status, 0) << c.what;
    WriteFile(dir / "memo.txt", c.source);
    std::vector<std::string> args = c.options;
    args.push_back("memo.txt");
    auto r = test::RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, 0) << c.what << ": " << test::Utf8(r.output);
    EXPECT_EQ(ReadFile(dir / "memo.htm"), ReadFile(dir / "same.htm")) << c.what;
    // The size reported is that of the text as converted, not of the file: the first source has 16
    // bytes and is reported as 15, the UTF-8 one has 16 and is reported as 13.
    EXPECT_NE(r.output.find("100% " + std::to_string(c.same.size())), std::string::npos) << c.what;
  }
  // The mark 0xFF 0xFE is refused with and without --from=utf-8. With -q the refusal is a line on
  // the error stream, which RunTamsekApart keeps separate.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"-q"}, {"-q", "--from=utf-8"}}) {
    TempDir dir;
    WriteFile(dir / "memo.txt", "\xff\xfeT\0\n\0"s);
    std::vector<std::string> args = options;
    args.push_back("memo.txt");
    auto r = test::RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, 1) << options.back();
    EXPECT_EQ(r.errors, "tamsek: memo.txt: looks like UTF-16; try --from=utf-16\n") << options.back();
    EXPECT_FALSE(FileExists(dir / "memo.htm")) << options.back();
  }
}

TEST(CommandLine, EightKilobytesExactlyIsConverted) {
  TempDir dir;
  // 8191 letters and the newline make 8192 bytes, the largest size taken without --large.
  WriteFile(dir / "big.txt", std::string(8191, 'a') + "\n");
  auto r = RunTamsek(dir.path(), {"big.txt"});
  EXPECT_EQ(r.status, 2) << "written, but the one long line was cut";
  // The full size is reported although part of the line did not reach the page.
  EXPECT_NE(r.output.find("100% 8192" + Sjis(u8"ﾊﾞｲﾄ")), std::string::npos);
}

// What counts is the file a name leads to, not its spelling: case variants, a hard link and
// symbolic links on either side must be refused, with nothing written.
TEST(CommandLine, TheSourceIsNeverOverwritten) {
  const std::string source = "title\r\nbody\r\n";
  const std::string message = EndingMessage(u8"ｴﾗｰ:htmﾌｧｲﾙがﾃｷｽﾄﾌｧｲﾙと同じです\n");
  struct Case {
    const char* what;
    std::string sourceName;
    std::vector<std::string> args;
    const char* link;      // "hard", "soft" or nullptr
    const char* linkName;  // the link's own name
  };
  // "page.htm" alone is enough for a clash, since the page name made from it is page.htm again.
  const Case cases[] = {
      {"one name on page.htm", "page.htm", {"page.htm"}, nullptr, nullptr},
      {"the same name twice", "memo.txt", {"memo.txt", "memo.txt"}, nullptr, nullptr},
      {"a case variant", "memo.txt", {"memo.txt", "MEMO.TXT"}, nullptr, nullptr},
      {"the source as a case variant", "memo.txt", {"MEMO.TXT", "memo.txt"}, nullptr, nullptr},
      {"a hard link", "memo.txt", {"memo.txt", "hard.htm"}, "hard", "hard.htm"},
      {"a symbolic link", "memo.txt", {"memo.txt", "soft.htm"}, "soft", "soft.htm"},
      {"the source through a symbolic link", "memo.txt", {"soft.txt", "memo.txt"}, "soft", "soft.txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / c.sourceName, source);
    if (c.link != nullptr && std::string(c.link) == "hard") {
      ASSERT_EQ(link((dir / c.sourceName).c_str(), (dir / c.linkName).c_str()), 0);
    }
    if (c.link != nullptr && std::string(c.link) == "soft") {
      // The link holds the bare name; a relative target is looked up from the link's own
      // directory, so it leads to the source wherever the program runs.
      ASSERT_EQ(symlink(c.sourceName.c_str(), (dir / c.linkName).c_str()), 0);
    }
    // Taken after the links are made, so a difference later can only come from the run.
    const auto before = ListDir(dir.path());
    auto r = RunTamsek(dir.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    // The message matters as well as the status: the source is not a page, and the refusal to
    // replace such a file ends with 1 too.
    EXPECT_EQ(r.output, message) << c.what;
    EXPECT_EQ(ReadFile(dir / c.sourceName), source) << c.what;
    EXPECT_EQ(ListDir(dir.path()), before) << c.what;
  }
}

TEST(CommandLine, OnlyAPageIsReplacedByAPage) {
  const std::string refused = EndingMessage(u8"ｴﾗｰ:htmﾌｧｲﾙでないﾌｧｲﾙには書き込みません\n");
  // Nothing at its start marks this as a page, so it has to be recognised by the </HTML> at its
  // end.
  const std::string headless = std::string(990, 'x') + "\r\n</BODY></HTML>\r\n";  // a title too long for its head
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string there;  // the file under the page's name beforehand
    bool replaced;
  };
  // A file may be replaced if it is empty, if it begins with an html or !DOCTYPE tag after any
  // byte order mark and blanks, or if it ends in </html>, give or take newlines; letter case does
  // not matter. The tag's name must be complete, so "<!DOCTYPEs" does not count, nor does </HTML>
  // in mid-text. The file's own name plays no part: notes stored as shop.htm are kept.
  const Case cases[] = {
      // What `tamsek *.txt` does in a folder of two texts.
      {"a text as the second name", {"shop.txt", "passwd.txt"}, "root:x:0:0\n", false},
      {"a text under the page's name", {"shop.txt"}, "notes\r\n", false},
      {"data", {"shop.txt", "logo.png"}, "\x89PNG\r\n\x1a\n", false},
      {"a byte order mark before text", {"shop.txt", "a.htm"}, "\xef\xbb\xbfnotes <b>", false},
      {"blanks only", {"shop.txt", "a.htm"}, " \r\n\t\n", false},
      // A memo's first line may well begin with '<'.
      {"a memo that begins with a link", {"shop.txt", "b.txt"}, "<top<index.htm>\r\nbody\r\n", false},
      {"a memo that begins with an image", {"shop.txt", "b.TXT"}, "\xef\xbb\xbf <logo.gif>\r\n", false},
      {"a memo that begins with a tag of its own", {"shop.txt", "a.htm"}, "<b>bold</b>\r\n", false},
      {"an HTML fragment", {"shop.txt", "a.htm"}, "<p>a paragraph</p>\r\n", false},
      {"a memo that names its tags", {"shop.txt", "a.htm"}, "<HTMX> and </HTML> in the middle.\n", false},
      {"a link labelled HTML...", {"shop.txt", "b.txt"}, test::Sjis(u8"<HTML入門<intro.htm>\r\n"), false},
      {"a link labelled !DOCTYPE...", {"shop.txt", "a.htm"}, "<!DOCTYPEs<doctypes.htm>\r\n", false},
      {"a memo that begins with a block", {"shop.txt", "b.txt"}, "<\r\n  code\r\n<\r\n", false},
      {"a memo that begins with a centred link", {"shop.txt", "b.txt"}, "<top<index.htm><C\r\n", false},
      {"empty", {"shop.txt", "a.htm"}, "", true},
      {"a page", {"shop.txt"}, "<HTML><HEAD><TITLE>old</TITLE></HEAD><BODY>\r\n</BODY></HTML>\r\n", true},
      {"a page after blanks and a byte order mark", {"shop.txt", "a.htm"}, "\xef\xbb\xbf \r\n\t<!DOCTYPE html>", true},
      {"a page of today", {"shop.txt", "a.htm"}, "<!doctype html>\n<title>x</title>\n<p>y\n", true},
      {"an html tag with attributes", {"shop.txt", "a.htm"}, "\n  <html lang=\"ja\">\n<p>y\n", true},
      {"an html tag whose name ends its line", {"shop.txt", "a.htm"}, "<HTML\r\nlang=\"ja\">\r\n", true},
      {"a page of ours without its head", {"shop.txt"}, headless, true},
      {"a page ending in small letters", {"shop.txt", "a.htm"}, "<!-- made by hand -->\n</html>\n\n", true},
      {"another case of the page's name", {"shop.txt", "A.HTM"}, "<html>", true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "shop.txt", "title\n");
    const std::string target = c.args.size() == 2 ? c.args[1] : "shop.htm";
    // The A.HTM row stores its page as a.htm, so the run has to find it under another case and
    // write to that file.
    const std::string onDisk = target == "A.HTM" ? "a.htm" : target;
    WriteFile(dir / onDisk, c.there);
    auto r = RunTamsek(dir.path(), c.args);
    if (c.replaced) {
      EXPECT_EQ(r.status, 0) << c.what << ": " << test::Utf8(r.output);
      // The match is exact, so nothing of a longer old page, such as the one with 990 letters, may
      // remain after the new one.
      EXPECT_EQ(ReadFile(dir / onDisk), test::OnDisk("<HTML><HEAD><TITLE>title</TITLE></HEAD><BODY>\n</BODY></HTML>\n"))
          << c.what;
    } else {
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_EQ(r.output, refused) << c.what;
      EXPECT_EQ(ReadFile(dir / onDisk), c.there) << c.what;
      // Quiet, it says how to convert two texts, where the page's name is one.
      std::vector<std::string> args = c.args;
      // This second run meets the file as the first one left it, so it must be refused again.
      args.insert(args.begin(), "-q");
      // passwd.txt and b.TXT get the hint about --each; logo.png and a.htm do not.
      const std::string tail =
          target.ends_with(".txt") || target.ends_with(".TXT") ? "; to convert both files, use --each\n" : "\n";
      EXPECT_EQ(RunTamsek(dir.path(), args).output,
                "tamsek: " + target + ": exists and is not a page; not replaced" + tail)
          << c.what;
    }
    // shop.txt and the one target: no second page beside a.htm in the A.HTM row, and no leftover.
    EXPECT_EQ(ListDir(dir.path()).size(), 2u) << c.what;
  }
}

TEST(CommandLine, TheTestForAPageFollowsLinksAndLeavesDevicesAlone) {
  TempDir dir;
  WriteFile(dir / "shop.txt", "title\n");
  WriteFile(dir / "notes.txt", "notes\n");
  // notes.htm is named like a page, but the text it leads to decides, so the run must refuse it.
  ASSERT_EQ(symlink("notes.txt", (dir / "notes.htm").c_str()), 0);
  auto linked = RunTamsek(dir.path(), {"shop.txt", "notes.htm"});
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "notes\n");
  auto device = RunTamsek(dir.path(), {"shop.txt", "/dev/null"});
  EXPECT_EQ(device.status, 0) << test::Utf8(device.output);
}

TEST(CommandLine, WriteFailuresKeepWhatWasThere) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "title\n");
  // The program does not create the missing directory; the page simply cannot be opened.
  auto missingDir = RunTamsek(dir.path(), {"memo.txt", "nodir/out.htm"});
  EXPECT_EQ(missingDir.status, 1);
  EXPECT_EQ(missingDir.output, kCannotOpenPage);
  // /dev/full, a Linux device, can be opened, but writing to it fails for lack of space, so this
  // reaches the other message.
  auto full = RunTamsek(dir.path(), {"memo.txt", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.output, kPageWriteFailed);
  // 260 + 4 = 264 characters, above the 255 bytes that common file systems allow for a name.
  const std::string longName = std::string(260, 'x') + ".htm";
  auto tooLong = RunTamsek(dir.path(), {"memo.txt", longName});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_EQ(tooLong.output, kCannotOpenPage);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"memo.txt"});
}

TEST(CommandLine, HelpAndVersionOnlyAsTheOnlyArgument) {
  TempDir dir;
  auto help = RunTamsek(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: tamsek"), std::string::npos);
  auto version = RunTamsek(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("tamsek ", 0), 0u);
  WriteFile(dir / "--help", "t\n");
  // The "./" keeps the argument from beginning with '-', so it is read as a file name and not as
  // the option.
  auto asFile = RunTamsek(dir.path(), {"./--help"});
  EXPECT_EQ(asFile.status, 0);
  EXPECT_TRUE(FileExists(dir / "--help.htm")) << "the '.' of a directory part never cuts";
}

TEST(CommandLine, UnicodeNamesMapToShiftJis) {
  TempDir dir;
  const std::string name = "\xe6\x97\xa5\xe8\xa8\x98.txt";  // 日記.txt in UTF-8
  WriteFile(dir / name, "t\n");
  auto r = RunTamsek(dir.path(), {name});
  EXPECT_EQ(r.status, 0) << r.output;
  // On disk the page's name stays in UTF-8 like the source's; only the console gets it converted.
  EXPECT_TRUE(FileExists(dir / "\xe6\x97\xa5\xe8\xa8\x98.htm"));
  // In the C locale the console gets the names as Shift-JIS.
  EXPECT_NE(r.output.find(Sjis(u8"日記.txt")), std::string::npos);
}

}  // namespace
}  // namespace tamsek
