// -r over a tree: every text file below each folder named, page beside
// source, in the browser's order; dot folders and links to folders left
// alone, names without a Shift-JIS form told and skipped; and the line that
// sums up a run of many sources.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ReadFile;
using test::RunTamsekApart;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// site/ with files at two depths, a dot folder, a link back to the top, a
// link to a folder outside, and a name with no Shift-JIS form (é).
void WriteTree(const TempDir& dir) {
  for (const char* folder : {"outside", "site", "site/b", "site/a", "site/a/deep", "site/.hidden"}) {
    mkdir((dir / folder).c_str(), 0755);
  }
  WriteFile(dir / "outside/far.txt", "Far\n");
  WriteFile(dir / "site/top.txt", "Top\n");
  WriteFile(dir / "site/Upper.TXT", "Upper\n");
  WriteFile(dir / "site/a/one.txt", "One\n");
  WriteFile(dir / "site/a/deep/two.txt", "Two\n");
  WriteFile(dir / "site/b/empty.txt", "");
  WriteFile(dir / "site/.hidden/secret.txt", "Secret\n");
  WriteFile(dir / "site/caf\xc3\xa9.txt", "Cafe\n");
  WriteFile(dir / "site/notes.md", "not a source\n");
  EXPECT_EQ(symlink("..", (dir / "site/a/loop").c_str()), 0);
  EXPECT_EQ(symlink("../outside", (dir / "site/out").c_str()), 0);
}

TEST(Tree, EveryTextBelowIsConvertedAndNothingElse) {
  TempDir dir;
  WriteTree(dir);
  auto r = RunTamsekApart(dir.path(), {"-q", "-r", "site"});
  EXPECT_EQ(r.status, 1) << "the worst: an empty source and a name skipped";
  EXPECT_EQ(r.errors,
            "tamsek: site/caf\xc3\xa9.txt: the name has no Shift-JIS form; skipped\n"
            "tamsek: site/b/empty.txt: empty\n"
            "tamsek: 4 written, 0 with limits, 2 failed\n");
  for (const char* page : {"site/top.htm", "site/upper.htm", "site/a/one.htm", "site/a/deep/two.htm"}) {
    EXPECT_TRUE(FileExists(dir / page)) << page;
  }
  for (const char* page :
       {"site/.hidden/secret.htm", "outside/far.htm", "site/caf\xc3\xa9.htm", "site/notes.htm", "site/b/empty.htm"}) {
    EXPECT_FALSE(FileExists(dir / page)) << page;
  }

  // In order: a folder's own files, then its folders, each in the
  // browser's order, the report naming them as the walk found them.
  r = RunTamsekApart(dir.path(), {"-r", "site"});
  std::vector<std::size_t> at;
  for (const char* name : {"site/top.txt", "site/upper.txt", "site/a/one.txt", "site/a/deep/two.txt"}) {
    at.push_back(r.output.find(name));
    EXPECT_NE(at.back(), std::string::npos) << name;
  }
  for (std::size_t k = 1; k < at.size(); ++k) EXPECT_LT(at[k - 1], at[k]);
}

TEST(Tree, WithIndexEachFolderThatGotAPageHasOne) {
  TempDir dir;
  WriteTree(dir);
  auto r = RunTamsekApart(dir.path(), {"-q", "-r", "--index", "site"});
  EXPECT_EQ(r.status, 1);
  for (const char* index : {"site/index.htm", "site/a/index.htm", "site/a/deep/index.htm"}) {
    EXPECT_TRUE(FileExists(dir / index)) << index;
  }
  EXPECT_FALSE(FileExists(dir / "site/b/index.htm")) << "no page was written there";
  EXPECT_FALSE(FileExists(dir / "outside/index.htm"));
  EXPECT_NE(ReadFile(dir / "site/a/index.htm").find("<A HREF=\"one.htm\" accesskey=\"1\">One</A>"), std::string::npos);
}

TEST(Summary, CountsWhatTheRunDid) {
  struct Case {
    std::vector<std::string> names;
    std::string quiet;    // -q: the summary on stderr, when any
    std::string console;  // without: its line on the console
  };
  const Case cases[] = {
      {{"a.txt"}, "", ""},  // one source: no summary
      {{"a.txt", "b.txt"}, "", "\x1b[0;1;37m" + Sjis(u8"2件を書きました 制限あり 0件 失敗 0件\n")},
      {{"a.txt", "long.txt", "b.txt"},
       "tamsek: 3 written, 1 with limits, 0 failed\n",
       "\x1b[0;1;37m" + Sjis(u8"3件を書きました 制限あり 1件 失敗 0件\n")},
      {{"a.txt", "missing.txt", "long.txt"},
       "tamsek: 2 written, 1 with limits, 1 failed\n",
       "\x1b[0;1;33m" + Sjis(u8"2件を書きました 制限あり 1件 失敗 1件\n")},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.txt", "A\n");
    WriteFile(dir / "b.txt", "B\n");
    WriteFile(dir / "long.txt", "L\n" + std::string(1100, 'x') + "\n");
    std::vector<std::string> args = {"-q", "--each"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    auto r = RunTamsekApart(dir.path(), args);
    const std::string errors = r.errors;
    EXPECT_EQ(errors.size() >= c.quiet.size() ? errors.substr(errors.size() - c.quiet.size()) : errors, c.quiet)
        << c.names.size() << " names";
    if (c.quiet.empty()) {
      EXPECT_EQ(errors.find("written,"), std::string::npos);
    }

    args.erase(args.begin());
    r = RunTamsekApart(dir.path(), args);
    const std::string end = "\x1b[0;1;37m\x1b[0m\x1b[>5l";
    ASSERT_GE(r.output.size(), end.size() + c.console.size());
    EXPECT_EQ(test::Utf8(r.output.substr(r.output.size() - end.size() - c.console.size(), c.console.size())),
              test::Utf8(c.console))
        << c.names.size() << " names";
    if (c.console.empty()) {
      EXPECT_EQ(r.output.find(Sjis(u8"件を書きました")), std::string::npos);
    }
  }
}

TEST(Summary, EachFailedSourceIsNamedOnTheConsole) {
  // The job's own message does not say which source it was: the name
  // follows it, so a run over a tree can be mended from its console.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> failed;  // as shown
  };
  const Case cases[] = {
      {{"--each", "a.txt", "missing.txt", "sub/big.txt", "long.txt"}, {"missing.txt", "sub/big.txt"}},
      {{"-r", "."}, {"./empty.txt", "./sub/big.txt"}},
      {{"-r", "--index", "sub", "a.txt"}, {"sub/big.txt"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    mkdir((dir / "sub").c_str(), 0755);
    WriteFile(dir / "a.txt", "A\n");
    WriteFile(dir / "empty.txt", "");
    WriteFile(dir / "long.txt", "L\n" + std::string(1100, 'x') + "\n");
    WriteFile(dir / "sub/big.txt", std::string(9000, 'z'));
    WriteFile(dir / "sub/ok.txt", "OK\n");
    const auto r = RunTamsekApart(dir.path(), c.args);
    const std::string told = Sjis(u8" は変換しませんでした\n");
    std::size_t lines = 0;
    for (auto at = r.output.find(told); at != std::string::npos; at = r.output.find(told, at + 1)) ++lines;
    EXPECT_EQ(lines, c.failed.size()) << c.args[0] << "\n" << test::Utf8(r.output);
    for (const auto& name : c.failed) {
      EXPECT_NE(r.output.find("\x1b[0;1;36m" + name + "\x1b[0;1;37m" + told), std::string::npos)
          << c.args[0] << " " << name << "\n"
          << test::Utf8(r.output);
    }
  }
}

}  // namespace
}  // namespace tamsek
