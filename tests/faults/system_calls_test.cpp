// What one conversion asks of the system: each of its paths is looked up
// once however often the job needs it, and its source is read in one read.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Shell;
using test::ShellQuote;
using test::TempDir;
using test::WriteFile;

// The calls of one run as strace writes them, a line each.
std::vector<std::string> TracedCalls(const std::string& dir, const std::string& args) {
  const std::string trace = dir + "/trace.out";
  int status = 0;
  // LeakSanitizer cannot run under ptrace, so a sanitized build is traced without it.
  Shell("cd " + ShellQuote(dir) + " && LC_ALL=C ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -o " +
            ShellQuote(trace) + " " + ShellQuote(TAMSEK_BINARY) + " " + args + " >/dev/null 2>&1",
        &status);
  std::vector<std::string> calls;
  std::istringstream lines(Shell("cat " + ShellQuote(trace) + " && rm " + ShellQuote(trace)));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  return calls;
}

bool IsStatOf(const std::string& call, const std::string& name) {
  const bool stat = call.rfind("stat(", 0) == 0 || call.rfind("lstat(", 0) == 0 || call.rfind("newfstatat(", 0) == 0 ||
                    call.rfind("statx(", 0) == 0;
  return stat && call.find("/" + name + "\"") != std::string::npos;
}

int StatsOf(const std::vector<std::string>& calls, const std::string& name) {
  int n = 0;
  for (const std::string& call : calls) n += IsStatOf(call, name) ? 1 : 0;
  return n;
}

// The reads of the descriptor that opened `name`, up to its close.
int ReadsOf(const std::vector<std::string>& calls, const std::string& name) {
  std::string fd;
  int reads = 0;
  for (const std::string& call : calls) {
    if (fd.empty()) {
      const auto eq = call.rfind("= ");
      if (call.rfind("openat(", 0) == 0 && call.find("/" + name + "\"") != std::string::npos && eq != std::string::npos)
        fd = call.substr(eq + 2);
      continue;
    }
    if (call.rfind("read(" + fd + ",", 0) == 0) ++reads;
    if (call.rfind("close(" + fd + ")", 0) == 0) break;
  }
  return reads;
}

TEST(SystemCalls, EachPathOfAJobIsLookedUpOnceAndTheSourceReadInOneRead) {
  if (Shell("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  std::string source = "Title\r\n";
  while (source.size() < 6000) source += "a line of text that ends in CR LF\r\n";
  WriteFile(dir / "memo.txt", source);
  struct Case {
    const char* what;
    const char* page;  // already there before the run, or nullptr
    std::string args;
  };
  const Case cases[] = {
      {"a new page", nullptr, "memo.txt"},
      {"a page replaced", "<HTML><BODY>old</BODY></HTML>\n", "memo.txt"},
      {"a new page named", nullptr, "memo.txt page.htm"},
  };
  for (const Case& c : cases) {
    const std::string page = c.args == "memo.txt" ? "memo.htm" : "page.htm";
    Shell("rm -f " + ShellQuote(dir / "memo.htm") + " " + ShellQuote(dir / "page.htm"));
    if (c.page != nullptr) WriteFile(dir / page, c.page);
    const auto calls = TracedCalls(dir.path(), c.args);
    ASSERT_FALSE(calls.empty()) << c.what;
    EXPECT_EQ(StatsOf(calls, "memo.txt"), 1) << c.what;
    EXPECT_EQ(StatsOf(calls, page), 1) << c.what;
    EXPECT_EQ(ReadsOf(calls, "memo.txt"), 1) << c.what;
    EXPECT_TRUE(test::FileExists(dir / page)) << c.what;
  }
}

}  // namespace
}  // namespace tamsek
