// The options and streams of the command line: quiet English messages on
// the standard error, "-" as input and output, exit statuses, NO_COLOR,
// --meta, --large and usage errors.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::FileExists;
using test::kEnd;
using test::ListDir;
using test::ReadFile;
using test::Repeat;
using test::RunTamsekApart;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Each case gets a fresh directory with one source, so the last listing shows that a usage error
// stops the run before a page is written. The standard error is compared whole: a second line
// fails the case.
TEST(Options, UsageErrorsAreOneLineAndStatus64) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Letters after one '-' are read one by one: in "-qz" the q is accepted and only '-z' is named,
  // while a stray '-' is told with its whole argument, '-q-'. A good name in front changes
  // nothing. "--to" refuses utf-16, which "--from" lists as allowed, so the two need separate
  // lists of encodings.
  const Case cases[] = {
      {{"-x", "a.txt"}, "tamsek: unknown option '-x'; try 'tamsek --help'\n"},
      {{"-qz", "a.txt"}, "tamsek: unknown option '-z'; try 'tamsek --help'\n"},
      {{"-q-", "a.txt"}, "tamsek: unknown option '-' in '-q-'; try 'tamsek --help'\n"},
      {{"a.txt", "-q-"}, "tamsek: unknown option '-' in '-q-'; try 'tamsek --help'\n"},
      {{"--bogus", "a.txt"}, "tamsek: unknown option '--bogus'; try 'tamsek --help'\n"},
      {{"--meta=yes", "a.txt"}, "tamsek: option takes no value: '--meta'; try 'tamsek --help'\n"},
      {{"--from=latin1", "a.txt"},
       "tamsek: unknown encoding (utf-8, utf-16, auto, shift_jis, sjis or cp932): 'latin1'; try 'tamsek --help'\n"},
      {{"--from"}, "tamsek: option needs a value: '--from'; try 'tamsek --help'\n"},
      {{"--to=utf-16", "a.txt"},
       "tamsek: unknown page encoding (utf-8, shift_jis, sjis or cp932): 'utf-16'; try 'tamsek --help'\n"},
      {{"a.txt", "--to"}, "tamsek: option needs a value: '--to'; try 'tamsek --help'\n"},
      {{"--substitute=geta", "a.txt"},
       "tamsek: unknown substitution (--substitute or --substitute=ref): 'geta'; try 'tamsek --help'\n"},
      {{"--each"}, "tamsek: --each needs at least one name; try 'tamsek --help'\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.txt", "t\n");
    auto r = RunTamsekApart(dir.path(), c.args);
    EXPECT_EQ(r.status, 64) << c.args[0];
    EXPECT_EQ(r.errors, c.line);
    EXPECT_EQ(r.output, "") << c.args[0];
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"a.txt"}) << c.args[0];
  }
}

// Help and version end the run before a name is opened: x.txt does not exist, yet the status is 0.
// -q does not silence the help, and "--he" is taken for --help.
TEST(Options, HelpAndVersionBeforeTheNames) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-q", "--help", "x.txt"}, {"--he"}}) {
    auto r = RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.output.rfind("Usage: tamsek", 0), 0u) << args[0];
    for (const char* option : {"--quiet", "--from=", "--meta", "--large", "--each", "--version"}) {
      EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(r.errors, "");
  }
  for (const char* v : {"-V", "--version"}) {
    auto r = RunTamsekApart(dir.path(), {v});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "tamsek 1.0.0\n");
  }
  // Must come before the files below are made: the empty directory shows that neither help nor
  // version left anything behind.
  EXPECT_TRUE(ListDir(dir.path()).empty());

  // A name that begins with '-' after "--" or as ./-name.
  WriteFile(dir / "-n.txt", "t\n");
  EXPECT_EQ(RunTamsekApart(dir.path(), {"--", "-n.txt"}).status, 0);
  EXPECT_TRUE(FileExists(dir / "-n.htm"));
  // With "./" in front neither argument begins with '-', so no "--" is needed. The two names are a
  // source and its page, which makes "./-h" the output file and not a request for help.
  EXPECT_EQ(RunTamsekApart(dir.path(), {"./-n.txt", "./-h"}).status, 0);
  EXPECT_TRUE(FileExists(dir / "-h"));
}

// Status 0 stands for a page written in full, 1 for a source that gave no page, 2 for a page with
// something cut, dropped or shown otherwise. With -q a full success prints nothing on either
// stream.
TEST(Options, QuietGivesOneEnglishLinePerMessage) {
  struct Case {
    const char* what;
    std::string source;  // "" with create false: no file
    // False leaves memo.txt out; true with an empty source makes a file of no bytes, which is a
    // different error.
    bool create;
    std::vector<std::string> args;
    int status;
    std::string errors;
  };
  // 1500 bytes are over the 1024 of one line but under twice that, so the line falls into pieces
  // of 1024 and 476 bytes, and only the first is over 1018.
  const std::string longLine(1500, 'x');
  const Case cases[] = {
      {"written", "t\nbody\n", true, {"memo.txt"}, 0, ""},
      {"missing", "", false, {"memo.txt"}, 1, "tamsek: memo.txt: cannot open: No such file or directory\n"},
      {"a directory", "", false, {"sub"}, 1, "tamsek: sub: cannot open: Is a directory\n"},
      {"empty", "", true, {"memo.txt"}, 1, "tamsek: memo.txt: empty\n"},
      {"too large", std::string(9000, 'a'), true, {"memo.txt"}, 1, "tamsek: memo.txt: over 8 KiB (9000 bytes)\n"},
      {"the source itself",
       "t\n",
       true,
       {"memo.txt", "MEMO.TXT"},
       1,
       "tamsek: MEMO.TXT: is the source itself; not replaced\n"},
      {"no such directory",
       "t\n",
       true,
       {"memo.txt", "nodir/x.htm"},
       1,
       "tamsek: nodir/x.htm: cannot create: No such file or directory\n"},
      {"a full device",
       "t\n",
       true,
       {"memo.txt", "/dev/full"},
       1,
       "tamsek: /dev/full: cannot write: No space left on device\n"},
      {"a line cut in every pass",
       "t\n" + longLine + "\n",
       true,
       {"memo.txt"},
       2,
       // Each pass that reads the line cuts it again: told once.
       "tamsek: memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"},
      {"each job tells its own",
       "t\n" + longLine + "\n",
       true,
       {"--each", "memo.txt", "./memo.txt"},
       2,
       "tamsek: memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"
       "tamsek: ./memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: ./memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: ./memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"
       "tamsek: 2 written, 2 with limits, 0 failed\n"},
      {"two lines cut",
       "t\n" + longLine + "\nshort\n" + longLine + "\n",
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: memo.txt: line 4 cut at 1024 bytes\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"
       "tamsek: memo.txt: line 4: 1024 bytes of text, too long for its tags; copied as it is\n"},
      // The numbers are those of the lines of the text, however many pieces
      // a line was cut into.
      {"a line in three pieces",
       "t\n" + std::string(3000, 'x') + "\n",
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"},
      {"lines and the page's end after a line in pieces",
       "t\n" + std::string(3000, 'x') + "\n" + Repeat("123\n", 1100),
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: line 2 cut at 1024 bytes\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
       "tamsek: memo.txt: over 1025 lines: line 1024 and all after it dropped\n"
       "tamsek: memo.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"
       "tamsek: memo.txt: page over 10240 bytes (10241): line 903 and all after it dropped\n"
       "tamsek: memo.txt: page over 10240 bytes (10248): closing tags dropped\n"},
      {"an image link dropped",
       "t\n<" + std::string(1010, 'c') + ".gif>\n",
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: image link of 1016 bytes, over 1009: dropped\n"},
      {"a link dropped",
       "t\n<" + std::string(990, 'a') + "<b>\n",
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: link of 994 bytes, over 984: dropped\n"},
      {"markup over the page",
       "t\n" + Repeat(std::string(99, ' ') + "\n", 20),
       true,
       {"memo.txt"},
       2,
       "tamsek: memo.txt: page over 10240 bytes with its markup (10712): its markup shown as text\n"},
      {"lines dropped",
       "t\n" + std::string(1100, '\n'),
       true,
       {"memo.txt"},
       2,
       // Both the inline and the layout pass meet the limit; the console
       // says 1025 for each.
       "tamsek: memo.txt: over 1025 lines: line 1026 and all after it dropped\n"},
      {"a name too long",
       "t\n",
       true,
       {std::string(300, 'n') + ".txt"},
       1,
       "tamsek: (a name over 255 bytes): cannot open: File name too long\n"},
      {"a page name too long",
       "t\n",
       true,
       {"memo.txt", std::string(300, 'n') + ".htm"},
       1,
       "tamsek: (a name over 255 bytes): cannot create: File name too long\n"},
      {"a control byte in the name",
       "t\n",
       true,
       {"a\x1b]0;x\a.txt"},
       1,
       "tamsek: a ]0;x .txt: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Made for every case, though only "a directory" names it; nodir is not made, which is why
    // nodir/x.htm cannot be created.
    mkdir((dir / "sub").c_str(), 0755);
    if (c.create) WriteFile(dir / "memo.txt", c.source);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.output, "") << c.what << ": nothing at all on the standard output";
    EXPECT_EQ(r.errors, c.errors) << c.what;
  }
}

// The name is given in UTF-8 and must come back in Shift-JIS, so the message needs it converted,
// not copied from the argument. An empty file is enough to get a message that holds the name.
TEST(Options, QuietLineNamesInTheLocaleEncoding) {
  TempDir dir;
  const std::string utf8Name = "\xe6\x97\xa5\xe8\xa8\x98.txt";  // 日記.txt
  WriteFile(dir / utf8Name, "");
  auto c = RunTamsekApart(dir.path(), {"-q", utf8Name});
  EXPECT_EQ(c.errors, "tamsek: " + Sjis(u8"日記.txt") + ": empty\n") << "the C locale shows Shift-JIS";
}

// The page made from a file is the reference for the runs that follow. The report goes to the
// stream that does not carry the page: the standard error when the page goes to the standard
// output, the standard output when it goes to a file. Mixing them would spoil a page sent down a
// pipe.
TEST(Streams, StandardInputToStandardOutput) {
  TempDir dir;
  const std::string source = "Title\r\nbody <b<x.htm>\r\n";
  WriteFile(dir / "memo.txt", source);
  ASSERT_EQ(RunTamsekApart(dir.path(), {"memo.txt"}).status, 0);
  const std::string page = ReadFile(dir / "memo.htm");

  auto piped = RunTamsekApart(dir.path(), {"-"}, source);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.output, page) << "the same page bytes as from a file";
  EXPECT_NE(piped.errors.find(Sjis(u8"変換が終了しました")), std::string::npos) << "the report on stderr";
  EXPECT_EQ(piped.errors.substr(piped.errors.size() - kEnd.size()), kEnd);

  // -q takes away the report but not the page, which is output and not a message.
  auto quiet = RunTamsekApart(dir.path(), {"-q", "-"}, source);
  EXPECT_EQ(quiet.output, page);
  EXPECT_EQ(quiet.errors, "");

  auto toFile = RunTamsekApart(dir.path(), {"-", "out.htm"}, source);
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(ReadFile(dir / "out.htm"), page);
  EXPECT_EQ(toFile.errors, "");
  EXPECT_NE(toFile.output.find(Sjis(u8"変換が終了しました")), std::string::npos);

  auto fromFile = RunTamsekApart(dir.path(), {"memo.txt", "-"});
  EXPECT_EQ(fromFile.output, page);
  EXPECT_NE(fromFile.errors.find("memo.txt"), std::string::npos);

  // The message gives the full 20000 bytes, not the point where the limit of 8192 was passed, and
  // "-" stands where a file name would. No part of a page may come out on the standard output.
  auto tooLarge = RunTamsekApart(dir.path(), {"-q", "-"}, std::string(20000, 'a'));
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_EQ(tooLarge.output, "");
  EXPECT_EQ(tooLarge.errors, "tamsek: -: over 8 KiB (20000 bytes)\n");

  auto empty = RunTamsekApart(dir.path(), {"-q", "-"}, "");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.errors, "tamsek: -: empty\n");
}

// Goes through a real shell, with a pipe and two redirections. The status of a pipeline is that of
// its last command, so the one checked here is the program's own.
TEST(Streams, ThePipelineOfAShell) {
  TempDir dir;
  int status = 0;
  // The doubled backslashes leave the escapes for printf to turn into line ends: a title and one
  // empty line, which becomes a lone BR in the page.
  test::Shell("cd " + test::ShellQuote(dir.path()) + " && export LC_ALL=C && printf 'Memo\\n\\n' | " +
                  test::ShellQuote(TAMSEK_BINARY) + " - > page.htm 2>report",
              &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "page.htm"), "<HTML><HEAD><TITLE>Memo</TITLE></HEAD><BODY>\r\n<BR>\r\n</BODY></HTML>\r\n");
  EXPECT_NE(ReadFile(dir / "report").find(Sjis(u8"変換が終了しました")), std::string::npos);
}

// Without colour a bar still has one character for each ten percent: the source of 2 bytes is 100%
// and gets 10 underscores, the page of 57 bytes is 57 / 2 = 28.5 times that, 2850%, and gets 285
// spaces. The 57 counts a line end as one byte, without its CR.
TEST(Options, NoColorKeepsTheBarsInReverseVideo) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "t\n");
  auto plain = RunTamsekApart(dir.path(), {"memo.txt"}, "", {"NO_COLOR="});
  EXPECT_EQ(plain.output.find("\x1b[0;1;"), std::string::npos) << "set to anything, even empty";
  EXPECT_EQ(plain.output, "\x1b[0m" + Sjis(u8"変換が終了しました\n") + "\x1b[0mmemo.txt\x1b[0;7m" +
                              std::string(10, '_') + "\x1b[0m100% 2" + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0mmemo.htm\x1b[0;7m" +
                              std::string(285, ' ') + "\x1b[0m2850% 57" + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0m\x1b[0m\x1b[>5l");
  auto missing = RunTamsekApart(dir.path(), {"none.txt"}, "", {"NO_COLOR=1"});
  EXPECT_EQ(missing.output, "\x1b[0m" + Sjis(u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません\n") + "\x1b[0m\x1b[0m\x1b[>5l");
}

// The declaration stands before the title, so a browser knows the character set before it meets
// the title's bytes.
TEST(Options, MetaDeclaresTheCharacterSet) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "t\nb\n");
  auto r = RunTamsekApart(dir.path(), {"--meta", "memo.txt"});
  EXPECT_EQ(r.status, 0);
  const std::string page = ReadFile(dir / "memo.htm");
  EXPECT_EQ(page,
            "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
            "<TITLE>t</TITLE></HEAD><BODY>\r\nb<BR>\r\n</BODY></HTML>\r\n");
  // The report counts a line end as one byte; the page has three lines, so three CRs come off its
  // size on disk.
  EXPECT_NE(r.output.find("% " + std::to_string(page.size() - 3) + Sjis(u8"ﾊﾞｲﾄ")), std::string::npos)
      << "the report's size holds the line: " << r.output;

  // A page at the length limit still gets it: no limit counts it.
  WriteFile(dir / "full.txt", "t\n" + Repeat("aaaaaa\n", 1000));
  // The source, 7002 bytes in 1001 lines, is within its limits, but each line grows to 11 bytes
  // with its BR and line end: 11000 for the text alone, over the page's 10240. Hence status 2.
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--meta", "full.txt"}).status, 2);
  EXPECT_EQ(ReadFile(dir / "full.htm").rfind("<HTML><HEAD><META ", 0), 0u);
  // A title too long for its tags opens no <HEAD>: nothing to put it after.
  WriteFile(dir / "long.txt", std::string(990, 'x') + "\n");
  // 990 bytes are under the 1024 of a line, so the title is not cut, but they are too many for its
  // tags.
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--meta", "long.txt"}).status, 2);
  EXPECT_EQ(ReadFile(dir / "long.htm").find("<META"), std::string::npos);
}

// --large multiplies by eight: 8 KiB of source becomes 64 KiB, and 1025 lines become 8200. Each
// case runs the same file both ways, so the first status shows that a limit was really met without
// the option.
TEST(Options, LargeMultipliesTheSizeLimits) {
  struct Case {
    const char* what;
    std::string source;
    int status;       // without --large
    int largeStatus;  // with
    std::string largeErrors;
  };
  // 128 lines of 512 bytes are 65536, exactly the limit, which passes; one byte more does not.
  // 8199 line ends after the title make 8200 lines, again the last count allowed. The spaces are
  // only 3842 bytes of source, but each line grows to 111 bytes in the page, and 120 of them are
  // 13320, over 10240.
  const Case cases[] = {
      {"9000 bytes", "t\n" + Repeat(std::string(99, 'a') + "\n", 90), 1, 0, ""},
      {"65536 bytes", Repeat(std::string(511, 'a') + "\n", 128), 1, 0, ""},
      {"65537 bytes", Repeat(std::string(511, 'a') + "\n", 128) + "b", 1, 1,
       "tamsek: memo.txt: over 64 KiB (65537 bytes)\n"},
      // Every space becomes "&nbsp;": past 10240 bytes of markup.
      {"spaces", "t\n" + Repeat("a b c d e f g h i j k l m n o p\n", 120), 2, 0, ""},
      {"8200 lines", "t\n" + std::string(8199, '\n'), 1, 0, ""},
      {"8201 lines", "t\n" + std::string(8200, '\n'), 1, 2,
       "tamsek: memo.txt: over 8200 lines: line 8201 and all after it dropped\n"},
      {"the line length stays", "t\n" + std::string(1100, 'x') + "\n", 2, 2, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "memo.txt", c.source);
    auto normal = RunTamsekApart(dir.path(), {"-q", "memo.txt"});
    EXPECT_EQ(normal.status, c.status) << c.what << ": " << normal.errors;
    auto large = RunTamsekApart(dir.path(), {"-q", "--large", "memo.txt"});
    EXPECT_EQ(large.status, c.largeStatus) << c.what << ": " << large.errors;
    // Status 2 with no text given leaves the messages unchecked; with status 0 an empty text means
    // that nothing may be told.
    if (c.largeStatus != 2 || !c.largeErrors.empty()) {
      EXPECT_EQ(large.errors, c.largeErrors) << c.what;
    }
  }
  TempDir dir;
  // Over 65536 bytes. Without -q the error goes to the console, and it must name the limit in
  // force, 64K and not 8K.
  WriteFile(dir / "memo.txt", std::string(70000, 'a'));
  auto message = RunTamsekApart(dir.path(), {"--large", "memo.txt"});
  EXPECT_EQ(message.output, EndingMessage(u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 64Kﾊﾞｲﾄを超えています\n"));
}

}  // namespace
}  // namespace tamsek
