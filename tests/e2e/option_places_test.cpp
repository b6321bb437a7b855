// Where options may stand on the command line, and how many names a run
// takes: options among and after the names, "--", POSIXLY_CORRECT, a
// value as the next argument, and more than two names as a usage error.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ListDir;
using test::ReadFile;
using test::RunTamsekApart;
using test::TempDir;
using test::WriteFile;

const std::string kMeta = "<META HTTP-EQUIV=";

TEST(OptionPlaces, OptionsAreTakenWhereverTheyStand) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<std::string> files;  // the directory afterwards
    bool quiet;                      // nothing on either stream
    bool meta;                       // the page (page.htm or out.html) declares its set
  };
  const Case cases[] = {
      {"after the name", {"page.txt", "-q"}, {}, {"page.htm", "page.txt"}, true, false},
      {"a long one after the name", {"page.txt", "--meta"}, {}, {"page.htm", "page.txt"}, false, true},
      {"between two names", {"page.txt", "--meta", "out.html"}, {}, {"out.html", "page.txt"}, false, true},
      {"after two names", {"page.txt", "out.html", "-q", "--meta"}, {}, {"out.html", "page.txt"}, true, true},
      {"-- ends them", {"page.txt", "--", "-q"}, {}, {"-q", "page.txt"}, false, false},
      {"-- before the names", {"-q", "--", "page.txt", "--meta"}, {}, {"--meta", "page.txt"}, true, false},
      {"POSIXLY_CORRECT: the first name ends them",
       {"page.txt", "-q"},
       {"POSIXLY_CORRECT=1"},
       {"-q", "page.txt"},
       false,
       false},
      {"POSIXLY_CORRECT: before the name as ever",
       {"-q", "--meta", "page.txt"},
       {"POSIXLY_CORRECT="},
       {"page.htm", "page.txt"},
       true,
       true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "page.txt", "t\n");
    auto r = RunTamsekApart(dir.path(), c.args, "", c.env);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_EQ(ListDir(dir.path()), c.files) << c.what;
    EXPECT_EQ(r.output.empty() && r.errors.empty(), c.quiet) << c.what << ": " << test::Utf8(r.output);
    const std::string page = c.files[0] == "page.txt" ? "" : ReadFile(dir / c.files[0]);
    EXPECT_EQ(page.find(kMeta) != std::string::npos, c.meta) << c.what << ": " << page;
  }
}

TEST(OptionPlaces, AValueAsTheNextArgument) {
  TempDir dir;
  WriteFile(dir / "s.txt", test::Sjis(u8"日記\n本文\n"));
  ASSERT_EQ(RunTamsekApart(dir.path(), {"-q", "s.txt"}).status, 0);
  const std::string sjisPage = ReadFile(dir / "s.htm");
  test::Shell("cd " + test::ShellQuote(dir.path()) + " && rm s.txt s.htm");
  WriteFile(dir / "u.txt", "\xe6\x97\xa5\xe8\xa8\x98\n\xe6\x9c\xac\xe6\x96\x87\n");  // the same text in UTF-8
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--from", "utf-8", "u.txt"}, {"u.txt", "--from", "utf8"}, {"--from=UTF-8", "u.txt"}}) {
    auto r = RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << ": " << r.errors;
    EXPECT_EQ(ReadFile(dir / "u.htm"), sjisPage) << args[0] << " " << args[1];
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"u.htm", "u.txt"}));
  }
}

TEST(OptionPlaces, ErrorsNameTheOptionWhereverItStands) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"a.txt", "--from"}, "tamsek: option needs a value: '--from'; try 'tamsek --help'\n"},
      {{"a.txt", "b.htm", "--bogus"}, "tamsek: unknown option '--bogus'; try 'tamsek --help'\n"},
      {{"a.txt", "--meta=yes"}, "tamsek: option takes no value: '--meta'; try 'tamsek --help'\n"},
      {{"a.txt", "-qz"}, "tamsek: unknown option '-z'; try 'tamsek --help'\n"},
      {{"a.txt", "--from", "latin1"},
       "tamsek: unknown encoding (utf-8, utf-16, auto, shift_jis, sjis or cp932): 'latin1'; try 'tamsek --help'\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.txt", "t\n");
    auto r = RunTamsekApart(dir.path(), c.args);
    EXPECT_EQ(r.status, 64) << c.line;
    EXPECT_EQ(r.errors, c.line);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"a.txt"}) << c.line;
  }
}

// What "tamsek *.txt" makes of three texts or more: no browser (which a
// script without a terminal would paint into its log), nothing converted.
TEST(OptionPlaces, MoreThanTwoNamesAreAUsageError) {
  const std::string line =
      "tamsek: more than two names; to convert each, use --each (or -r for folders); one name converts it, "
      "two are a source and its page\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {{"a.txt", "b.txt", "c.txt"}, {}},
      {{"-q", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}, {}},
      {{"a.txt", "--meta", "b.txt", "c.txt"}, {}},
      {{"--", "a.txt", "b.txt", "-q"}, {}},
      {{"a.txt", "-q", "b.txt"}, {"POSIXLY_CORRECT=1"}},  // -q is a name then
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) WriteFile(dir / name, "t\n");
    const std::vector<std::string> before = ListDir(dir.path());
    auto r = RunTamsekApart(dir.path(), c.args, "\r\r\r", c.env);
    EXPECT_EQ(r.status, 64) << c.args.size() << " arguments";
    EXPECT_EQ(r.errors, line);
    EXPECT_EQ(r.output, "") << "no screen drawn";
    EXPECT_EQ(ListDir(dir.path()), before) << "nothing converted";
  }
  // --each takes them all; no names at all still start the browser.
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(dir / name, "t\n");
  EXPECT_EQ(RunTamsekApart(dir.path(), {"a.txt", "b.txt", "--each", "c.txt", "-q"}).status, 0);
  for (const char* page : {"a.htm", "b.htm", "c.htm"}) EXPECT_TRUE(FileExists(dir / page)) << page;
  auto browser = RunTamsekApart(dir.path(), {}, "\x1b");
  EXPECT_EQ(browser.status, 1);
  EXPECT_EQ(browser.output.rfind("\x1b[2J", 0), 0u);
}

}  // namespace
}  // namespace tamsek
