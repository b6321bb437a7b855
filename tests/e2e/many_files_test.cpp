// Many files in one run (--each) and through make: every file converted in
// its order, a failure never losing another file, the worst status.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ReadFile;
using test::RunTamsekApart;
using test::Shell;
using test::ShellQuote;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// A tree of good and bad sources: two good, one cut at the line limit, one
// empty, one over 8 KiB, and one in a subdirectory.
void WriteTree(const TempDir& dir) {
  // Must come before sub/c.txt is written. The subdirectory also shows that a page goes beside its
  // source, not into the working directory.
  mkdir((dir / "sub").c_str(), 0755);
  WriteFile(dir / "a.txt", "A\nfirst\n");
  WriteFile(dir / "b.txt", "B\nsecond\n");
  // 1100 bytes go over the limit of 1024 for a line but stay far below that for a file, so the
  // page is written with its line cut.
  WriteFile(dir / "long.txt", "L\n" + std::string(1100, 'x') + "\n");
  WriteFile(dir / "empty.txt", "");
  WriteFile(dir / "big.txt", std::string(9000, 'z'));
  WriteFile(dir / "sub/c.txt", "C\nthird\n");
}

TEST(Each, ConvertsEveryNameInOrderAndKeepsGoing) {
  TempDir dir;
  WriteTree(dir);
  auto r = RunTamsekApart(
      dir.path(), {"-q", "--each", "a.txt", "missing.txt", "empty.txt", "b.txt", "big.txt", "long.txt", "sub/c.txt"});
  EXPECT_EQ(r.status, 1) << "the worst of the jobs";
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors,
            "tamsek: missing.txt: cannot open: No such file or directory\n"
            "tamsek: empty.txt: empty\n"
            "tamsek: big.txt: over 8 KiB (9000 bytes)\n"
            "tamsek: long.txt: line 2 cut at 1024 bytes\n"
            "tamsek: long.txt: text cut at 1019 bytes, over 1018 escaped: the rest of its segment lost\n"
            "tamsek: long.txt: line 2: 1024 bytes of text, too long for its tags; copied as it is\n"
            "tamsek: 4 written, 1 with limits, 3 failed\n");
  for (const char* page : {"a.htm", "b.htm", "long.htm", "sub/c.htm"}) EXPECT_TRUE(FileExists(dir / page)) << page;
  for (const char* page : {"missing.htm", "empty.htm", "big.htm"}) EXPECT_FALSE(FileExists(dir / page)) << page;

  // Without -q, a report for each page in turn.
  auto reports = RunTamsekApart(dir.path(), {"--each", "b.txt", "a.txt"});
  EXPECT_EQ(reports.status, 0);
  const auto first = reports.output.find("b.txt");
  const auto second = reports.output.find("a.txt");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST(Each, TheStatusIsTheWorstOfTheJobs) {
  struct Case {
    std::vector<std::string> names;
    int status;
  };
  // Mixed jobs come in both orders. In {"empty.txt", "long.txt", "a.txt"} neither the later 2 nor
  // the final 0 may replace the 1.
  const Case cases[] = {
      {{"a.txt", "b.txt"}, 0},        {{"a.txt", "long.txt", "b.txt"}, 2},
      {{"long.txt", "empty.txt"}, 1}, {{"empty.txt", "long.txt", "a.txt"}, 1},
      {{"missing.txt"}, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteTree(dir);
    std::vector<std::string> args = {"-q", "--each"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(RunTamsekApart(dir.path(), args).status, c.status) << c.names.size() << " names from " << c.names[0];
  }
}

TEST(Each, APageOfAnotherCaseIsReplacedInPlace) {
  // The names of the directory are read once for the run and kept up to
  // date with the pages it writes: a page in another case is still found,
  // and a page written earlier in the run is found by a later job.
  TempDir dir;
  WriteFile(dir / "a.txt", "A\n");
  const std::string old = "<HTML><HEAD><TITLE>old</TITLE></HEAD><BODY>\r\n</BODY></HTML>\r\n";
  WriteFile(dir / "A.HTM", old);
  WriteFile(dir / "b.txt", "B\n");
  // a.txt must find A.HTM. b.txt makes b.htm, and B.TXT then finds both the source b.txt and that
  // new page. "-" reads the text from standard input, here "S\n", and sends its page to standard
  // output.
  auto r = RunTamsekApart(dir.path(), {"-q", "--each", "a.txt", "b.txt", "B.TXT", "-"}, "S\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  // No a.htm and no B.htm: each page was replaced under the name it already had on disk.
  EXPECT_EQ(test::ListDir(dir.path()), (std::vector<std::string>{"A.HTM", "a.txt", "b.htm", "b.txt"}));
  EXPECT_NE(ReadFile(dir / "A.HTM"), old);
  EXPECT_EQ(r.output, "<HTML><HEAD><TITLE>S</TITLE></HEAD><BODY>\r\n</BODY></HTML>\r\n") << "- as one of the names";
}

TEST(Each, FindsThePagesOneRunAtATimeWouldFind) {
  // What --each finds from the names it read once, each job alone finds by
  // looking: the same pages replaced, the same new ones made.
  const std::string page = "<HTML><HEAD><TITLE>old</TITLE></HEAD><BODY>\r\n</BODY></HTML>\r\n";
  // A u8 literal has its own character type since C++20, so its bytes are viewed as char to build
  // a std::string.
  const std::string diary = reinterpret_cast<const char*>(u8"日記");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> names;
  };
  // With two case variants of the page the test does not say which one should win, only that both
  // ways pick the same. In the third case a.txt and A.TXT are two files whose pages differ only in
  // case, so later jobs meet the page of an earlier one.
  const Case cases[] = {
      {"two case variants of the page", {{"memo.txt", "m\n"}, {"Memo.htm", page}, {"MEMO.HTM", page}}, {"memo.txt"}},
      {"a two-byte name", {{diary + ".txt", "d\n"}, {diary + ".HTM", page}}, {diary + ".txt"}},
      {"a page of an earlier job", {{"a.txt", "a\n"}, {"A.TXT", "b\n"}}, {"a.txt", "A.TXT", "a.txt"}},
      {"a subdirectory in another case", {{"sub/x.txt", "x\n"}, {"sub/X.HTM", page}}, {"SUB/x.txt", "Sub/X.txt"}},
  };
  for (const auto& c : cases) {
    TempDir one;
    TempDir each;
    // Both directories start with the same files, so any later difference comes from the way of
    // running.
    for (const TempDir* dir : {&one, &each}) {
      mkdir((*dir / "sub").c_str(), 0755);
      for (const auto& [name, bytes] : c.files) WriteFile(*dir / name, bytes);
    }
    // The exit status is not looked at here or below; only the files left behind are compared.
    for (const auto& name : c.names) RunTamsekApart(one.path(), {"-q", name});
    std::vector<std::string> args = {"-q", "--each"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    RunTamsekApart(each.path(), args);
    for (const char* sub : {"", "/sub"}) {
      const auto names = test::ListDir(one.path() + sub);
      EXPECT_EQ(test::ListDir(each.path() + sub), names) << c.what;
      for (const auto& name : names) {
        // The subdirectory appears in the listing of its parent but cannot be read as a file; its
        // contents are compared in the second turn.
        if (name == "sub") continue;
        EXPECT_EQ(ReadFile(each.path() + sub + "/" + name), ReadFile(one.path() + sub + "/" + name)) << c.what;
      }
    }
  }
}

TEST(Each, ReadsTheDirectoryOnceNotOncePerFile) {
  if (Shell("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  constexpr int kFiles = 3000;
  const auto name = [](int i, const char* extension) { return std::string("f").append(std::to_string(i)) + extension; };
  std::string names;
  for (int i = 0; i < kFiles; ++i) {
    WriteFile(dir / name(i, ".txt"), "T\nx\n");
    names.append(" ").append(name(i, ".txt"));
  }
  // LeakSanitizer cannot run under ptrace, so a sanitized build is traced without it.
  int status = 0;
  // strace writes its table to standard error, so that goes into the pipe first and only then is
  // standard output dropped; the other order would lose the table. The sanitizer options already
  // set are kept, and leak detection is turned off at the end of them.
  const std::string counts =
      Shell("cd " + ShellQuote(dir.path()) +
                " && LC_ALL=C ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -c -e trace=getdents64 " +
                ShellQuote(TAMSEK_BINARY) + " -q --each" + names + " 2>&1 >/dev/null",
            &status);
  EXPECT_EQ(status, 0) << counts;
  // "... calls errors syscall" and the row of getdents64.
  const auto row = counts.find("getdents64");
  ASSERT_NE(row, std::string::npos) << counts;
  // If the row is the first line, rfind gives npos, and adding 1 wraps it to 0, the start of the
  // text.
  const auto lineStart = counts.rfind('\n', row) + 1;
  std::vector<long> numbers;
  // Collects the numbers before the call's name. A row such as "100.00 0.000123 12 8 getdents64"
  // gives 100, 0, 12 and 8, as stol stops at the decimal point; the fourth is the number of calls.
  // The column of errors is blank when there are none, so four numbers are enough.
  for (std::size_t p = lineStart; p < row;) {
    while (p < row && (counts[p] == ' ' || counts[p] == '\t')) ++p;
    const std::size_t q = counts.find_first_of(" \t", p);
    if (q == std::string::npos || q > row) break;
    numbers.push_back(std::stol(counts.substr(p, q - p)));
    p = q;
  }
  ASSERT_GE(numbers.size(), 4u) << counts;
  // One listing of a large directory takes several calls, so the limit leaves room for that, yet a
  // listing per file would need at least 3000.
  EXPECT_LT(numbers[3], 50) << "getdents64 calls for " << kFiles << " files:\n" << counts;
  // A sample of seven pages, from f0 to f2994, shows that the low count does not come from a run
  // that did nothing.
  for (int i = 0; i < kFiles; i += 499) EXPECT_TRUE(FileExists(dir / name(i, ".htm")));
}

TEST(Make, APatternRuleConvertsATreeOfGoodAndBadFiles) {
  if (Shell("command -v make").empty()) GTEST_SKIP() << "make is not installed";
  TempDir dir;
  WriteTree(dir);
  // A recipe must begin with a tab, hence the "\n\t" at the end. The rule passes source and page
  // as two names, so each file is a run of its own.
  std::string makefile = "TXT := $(wildcard *.txt sub/*.txt)\nall: $(TXT:.txt=.htm)\n%.htm: %.txt\n\t";
  makefile += ShellQuote(TAMSEK_BINARY);
  makefile += " -q $< $@\n";
  WriteFile(dir / "Makefile", makefile);
  int status = 0;
  // -k lets make go on with the other pages after a failure, and -j4 runs up to four conversions
  // at once in the same directory.
  const std::string out = Shell("cd " + ShellQuote(dir.path()) + " && LC_ALL=C make -k -j4 2>&1", &status);
  EXPECT_NE(status, 0) << "make reports the failed pages:\n" << out;
  for (const char* page : {"a.htm", "b.htm", "long.htm", "sub/c.htm"}) EXPECT_TRUE(FileExists(dir / page)) << page;
  for (const char* page : {"empty.htm", "big.htm"}) EXPECT_FALSE(FileExists(dir / page)) << page;
  EXPECT_NE(out.find("tamsek: empty.txt: empty"), std::string::npos) << out;
  EXPECT_NE(out.find("tamsek: big.txt: over 8 KiB (9000 bytes)"), std::string::npos) << out;

  // Once the bad sources are mended, make finishes; only they are redone.
  WriteFile(dir / "empty.txt", "E\n");
  WriteFile(dir / "big.txt", "Z\n");
  // long.htm already exists, but its source is now newer, so make redoes it. The run that cut the
  // line also ended with a status other than 0, which make counts as a failure.
  WriteFile(dir / "long.txt", "L\nshort now\n");
  const std::string again = Shell("cd " + ShellQuote(dir.path()) + " && LC_ALL=C make -j4 2>&1", &status);
  EXPECT_EQ(status, 0) << again;
  // make prints each command it runs, so a.txt would appear in the output if its page were made
  // again.
  EXPECT_EQ(again.find("a.txt"), std::string::npos) << "a.htm was up to date:\n" << again;
  EXPECT_TRUE(FileExists(dir / "big.htm"));
}

TEST(Each, ATreeOfGoodAndBadFiles) {
  TempDir dir;
  WriteTree(dir);
  int status = 0;
  // The shell splits the names found at blanks, which works because none of the tree's names has
  // one. They begin with "./", and sub/c.txt comes last, after all the failures.
  Shell("cd " + ShellQuote(dir.path()) + " && LC_ALL=C " + ShellQuote(TAMSEK_BINARY) +
            " -q --each $(find . -name '*.txt' | sort) 2>/dev/null",
        &status);
  // The status from the shell is in the form that wait gives, so the exit code has to be taken out
  // before it is compared with 1.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  for (const char* page : {"a.htm", "b.htm", "long.htm", "sub/c.htm"}) EXPECT_TRUE(FileExists(dir / page)) << page;
  EXPECT_EQ(ReadFile(dir / "sub/c.htm"),
            test::OnDisk("<HTML><HEAD><TITLE>C</TITLE></HEAD><BODY>\nthird<BR>\n</BODY></HTML>\n"));
}

}  // namespace
}  // namespace tamsek
