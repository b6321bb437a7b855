// Sources and pages that are not regular files: refused at once or written
// in place, never waited on and never replaced.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "faults/fault_harness.h"
#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::kCannotOpenPage;
using test::kNoSource;
using test::ListDir;
using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Ten seconds are far more than a refusal takes; a wait would last forever.
test::Outcome Briefly(test::Launch launch) {
  launch.timeoutSeconds = 10;
  return test::Run(launch);
}

bool IsFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(SpecialFiles, SourcesThatAreNotRegularFiles) {
  TempDir dir;
  mkdir((dir / "folder.txt").c_str(), 0755);
  ASSERT_EQ(mkfifo((dir / "idle.txt").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir / "held.txt").c_str(), 0644), 0);
  // A writer that holds its end open and never writes.
  const int held = open((dir / "held.txt").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  struct Case {
    const char* what;
    std::string source;
  };
  const Case cases[] = {
      {"a directory", "folder.txt"},
      {"a FIFO without a writer", "idle.txt"},
      {"a FIFO whose writer is silent", "held.txt"},
      {"an endless device", "/dev/zero"},
  };
  for (const auto& c : cases) {
    const auto r = Briefly({dir.path(), {c.source, "out.htm"}});
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.hung) << c.what << " was waited on";
    EXPECT_EQ(r.exitStatus, 1) << c.what;
    EXPECT_EQ(r.output, kNoSource) << c.what;
  }
  close(held);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"folder.txt", "held.txt", "idle.txt"}));
  EXPECT_TRUE(ListDir(dir / "folder.txt").empty());
}

TEST(SpecialFiles, AFifoAsThePage) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "title\nbody\n");
  const auto normal = test::Run({dir.path(), {"memo.txt"}});
  ASSERT_EQ(normal.exitStatus, 0) << normal.output;
  const std::string page = ReadFile(dir / "memo.htm");
  ASSERT_EQ(mkfifo((dir / "page.fifo").c_str(), 0644), 0);

  // Nobody reads: refused, not waited on.
  const auto unread = Briefly({dir.path(), {"memo.txt", "page.fifo"}});
  EXPECT_FALSE(unread.hung);
  EXPECT_EQ(unread.exitStatus, 1);
  EXPECT_EQ(unread.output, kCannotOpenPage);

  // A reader: the page goes through the FIFO, which stays a FIFO.
  const int reader = open((dir / "page.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto read = Briefly({dir.path(), {"memo.txt", "page.fifo"}});
  EXPECT_FALSE(read.hung);
  EXPECT_EQ(read.exitStatus, 0) << read.output;
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(got, page);
  EXPECT_TRUE(IsFifo(dir / "page.fifo"));
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"memo.htm", "memo.txt", "page.fifo"}));
}

// The page named by other spellings of the source's own path: the source
// stays byte for byte and nothing is written.
TEST(SpecialFiles, TheSourceUnderOtherSpellings) {
  const std::string source = "title\r\nbody\r\n";
  const std::string sameFile = EndingMessage(u8"ｴﾗｰ:htmﾌｧｲﾙがﾃｷｽﾄﾌｧｲﾙと同じです\n");
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0755);
  WriteFile(dir / "sub/memo.txt", source);
  ASSERT_EQ(symlink("sub", (dir / "alias").c_str()), 0);
  ASSERT_EQ(symlink("sub/memo.txt", (dir / "first.htm").c_str()), 0);
  ASSERT_EQ(symlink("first.htm", (dir / "second.htm").c_str()), 0);
  const std::vector<std::string> before = ListDir(dir.path());
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"sub/memo.txt", "./sub/memo.txt"},                     // a "." on the way
      {"sub/memo.txt", "sub/../sub/memo.txt"},                // a ".." on the way
      {"sub/memo.txt", dir / "sub/memo.txt"},                 // the host's absolute path
      {"sub/memo.txt", "z:" + dir.path() + "/SUB/Memo.Txt"},  // the drive, in another case
      {"sub/memo.txt", "alias/MEMO.TXT"},                     // through a linked directory
      {"sub/memo.txt", "second.htm"},                         // a link to a link
      {"SUB\\MEMO.TXT", "sub/memo.txt"},                      // the source in another case
  };
  for (const auto& c : cases) {
    const auto r = test::Run({dir.path(), {c.in, c.out}});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.exitStatus, 1) << c.in << " -> " << c.out;
    EXPECT_EQ(r.output, sameFile) << c.in << " -> " << c.out;
    EXPECT_EQ(ReadFile(dir / "sub/memo.txt"), source) << c.in << " -> " << c.out;
    EXPECT_EQ(ListDir(dir.path()), before);
    EXPECT_EQ(ListDir(dir / "sub"), std::vector<std::string>{"memo.txt"});
  }
}

}  // namespace
}  // namespace tamsek
