// Writes that fail on real files: the message, exit status 1, an existing
// page kept byte for byte and nothing left beside it.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "faults/fault_harness.h"
#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::EndingMessage;
using test::FileExists;
using test::kCannotOpenPage;
using test::kEnd;
using test::kNoSource;
using test::kOldPage;
using test::kPageWriteFailed;
using test::LargeSource;
using test::Launch;
using test::ListDir;
using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::UnfinishedPages;
using test::WriteFile;

// Used only when the tests start as root, as the uid the program then runs under; 65534 is the
// usual number of nobody on Linux.
constexpr uid_t kNobody = 65534;

// Tells whether the device node is still there: a page renamed over it would be a regular file, so
// S_ISCHR would fail. A path that cannot be looked up also gives false.
bool IsCharDevice(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(WriteFaults, DevicesAreWrittenInPlace) {
  TempDir dir;
  WriteFile(dir / "memo.txt", LargeSource());
  struct Case {
    const char* device;
    int status;
    std::string tail;  // the end of the output
  };
  // Linux refuses each write to /dev/full with ENOSPC and accepts and drops all bytes written to
  // /dev/null, so the same source must fail on one and finish on the other.
  const Case cases[] = {
      {"/dev/full", 1, kPageWriteFailed},
      {"/dev/null", 0, Sjis(u8"ﾊﾞｲﾄ\n") + kEnd},
  };
  for (const auto& c : cases) {
    const auto r = test::Run({dir.path(), {"memo.txt", c.device}});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.exitStatus, c.status) << c.device << ": " << r.output;
    // The subtraction in the next check is unsigned: output shorter than the tail would wrap round
    // and make substr throw, so the test stops here instead.
    ASSERT_GE(r.output.size(), c.tail.size());
    EXPECT_EQ(r.output.substr(r.output.size() - c.tail.size()), c.tail) << c.device;
    EXPECT_TRUE(IsCharDevice(c.device)) << c.device << " must never be replaced";
    // An unfinished page made beside the device would lie in /dev and not in the source's
    // directory, so both places are looked at.
    EXPECT_TRUE(UnfinishedPages("/dev").empty()) << c.device;
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"memo.txt"}) << c.device;
  }
}

TEST(WriteFaults, PagesThatCannotBeOpened) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "title\n");
  mkdir((dir / "folder").c_str(), 0755);
  // A file inside the directory lets each case show that its contents survive being named as the
  // page.
  WriteFile(dir / "folder/inside", "x");
  struct Case {
    const char* what;
    const char* page;
  };
  // The system gives a different error for each (ENOENT, ENOTDIR, EISDIR), yet the program must
  // answer all three with one message.
  const Case cases[] = {
      {"a directory that does not exist", "nodir/memo.htm"},
      {"a missing directory below a file", "memo.txt/memo.htm"},
      {"a page that is a directory", "folder"},
  };
  for (const auto& c : cases) {
    const auto r = test::Run({dir.path(), {"memo.txt", c.page}});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.exitStatus, 1) << c.what;
    EXPECT_EQ(r.output, kCannotOpenPage) << c.what;
    // The outer parentheses are needed because the preprocessor would take the comma inside the
    // braces as the start of another macro argument.
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"folder", "memo.txt"})) << c.what;
    EXPECT_EQ(ListDir(dir / "folder"), std::vector<std::string>{"inside"}) << c.what;
    EXPECT_EQ(ReadFile(dir / "memo.txt"), "title\n") << c.what;
  }
}

// A write that fails part way through a regular file (the file size limit
// stops it, as a full disk would; SIGXFSZ must not end the program there):
// the page that was there stays, or none appears.
TEST(WriteFaults, AFailureInTheMiddleOfAPage) {
  const TempDir probe;
  for (const bool unnamed : test::WriteModes(probe.path())) {
    // Each limit must stay below the size of the page made from the large source, or the write
    // would succeed and nothing would be tested.
    for (const long limit : {1024L, 20000L}) {
      for (const bool pageExists : {true, false}) {
        const std::string what = std::string(unnamed ? "unnamed file, " : "named file, ") + std::to_string(limit);
        // A new directory for each case, so that a file left by one combination cannot show up in
        // the listing of the next.
        TempDir dir;
        WriteFile(dir / "memo.txt", LargeSource());
        if (pageExists) WriteFile(dir / "memo.htm", kOldPage);
        Launch launch{dir.path(), {"memo.txt"}};
        launch.fileSizeLimit = limit;
        launch.noUnnamedFiles = !unnamed;
        const auto r = test::Run(launch);
        ASSERT_TRUE(r.ran) << "cannot set a file size limit here";
        EXPECT_EQ(r.signal, 0) << what;
        EXPECT_EQ(r.exitStatus, 1) << what << ": " << r.output;
        EXPECT_EQ(r.output, kPageWriteFailed) << what;
        if (pageExists) {
          EXPECT_EQ(ReadFile(dir / "memo.htm"), kOldPage) << what;
          EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"memo.htm", "memo.txt"})) << what;
        } else {
          EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"memo.txt"}) << what;
        }
      }
    }
  }
}

// A FIFO as the page whose reader goes away after the first byte: the
// write fails (no SIGPIPE ends the program) and says so.
TEST(WriteFaults, AFifoWhoseReaderGoes) {
  TempDir dir;
  WriteFile(dir / "memo.txt", LargeSource());
  ASSERT_EQ(mkfifo((dir / "page.fifo").c_str(), 0644), 0);
  // Without O_NONBLOCK this open would wait for a writer that has not started yet. O_CLOEXEC keeps
  // the read end out of the launched program: an inherited copy would count as a reader, and the
  // write would never fail with EPIPE.
  const int reader = open((dir / "page.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);  // the writer waits after a few bytes
  std::thread takeOneByte([reader] {
    pollfd p{reader, POLLIN, 0};
    char b;
    // The wait of 10 seconds is shorter than the launch limit of 20, so even if no byte comes the
    // read end is closed before the program is timed out.
    if (poll(&p, 1, 10000) > 0) (void)!read(reader, &b, 1);
    close(reader);
  });
  Launch launch{dir.path(), {"memo.txt", "page.fifo"}};
  launch.timeoutSeconds = 20;
  const auto r = test::Run(launch);
  // Joined before the assertions: a failing ASSERT returns at once, and destroying a thread that
  // is still joinable ends the whole test program.
  takeOneByte.join();
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_EQ(r.output, kPageWriteFailed);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"memo.txt", "page.fifo"}));
}

// Permissions: root ignores them, so as root the program runs as nobody.
class Permissions : public ::testing::Test {
 protected:
  // Opens the directory and the source to other users, since after the switch to nobody the
  // program no longer owns them. A skip here also keeps the test body from running.
  void SetUp() override {
    chmod(dir_.path().c_str(), 0755);
    WriteFile(dir_ / "memo.txt", "title\nbody\n");
    chmod((dir_ / "memo.txt").c_str(), 0644);
    if (geteuid() == 0) {
      if (!test::CanRunAs(kNobody, dir_.path())) GTEST_SKIP() << "cannot run as nobody here";
      launch_.asUser = true;
      launch_.uid = kNobody;
    }
  }

  // Works on a copy of the fixture's launch, so the user chosen in SetUp is kept while directory
  // and arguments belong to this run alone.
  test::Outcome RunIn(const std::string& cwd, std::vector<std::string> args) {
    Launch launch = launch_;
    launch.cwd = cwd;
    launch.args = std::move(args);
    return test::Run(launch);
  }

  TempDir dir_;
  Launch launch_;
};

// A page is replaced by a new file put in its place: a directory the user
// cannot write keeps even a page the user may write, and says so.
TEST_F(Permissions, AReadOnlyDirectory) {
  struct Case {
    bool pageExists;
    bool quiet;
    std::string said;  // the page's path put in for %s
  };
  const Case cases[] = {
      {true, false, EndingMessage(u8"ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘがhtmﾌｧｲﾙの置き換えを許しません\n")},
      {true, true,
       "tamsek: %s: cannot replace: its directory does not allow the page to be replaced (Permission denied)\n"},
      {false, false, kCannotOpenPage},
      {false, true, "tamsek: %s: cannot create: Permission denied\n"},
  };
  for (const Case& c : cases) {
    TempDir out;
    if (c.pageExists) WriteFile(out / "memo.htm", kOldPage);
    chmod(out.path().c_str(), 0555);
    if (c.pageExists) chmod((out / "memo.htm").c_str(), 0666);
    std::vector<std::string> args = {"memo.txt", out / "memo.htm"};
    if (c.quiet) args.insert(args.begin(), "-q");
    const auto r = RunIn(dir_.path(), args);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    std::string said = c.said;
    if (const auto at = said.find("%s"); at != std::string::npos) said.replace(at, 2, out / "memo.htm");
    EXPECT_EQ(r.output, said) << c.pageExists << c.quiet;
    if (c.pageExists) {
      EXPECT_EQ(ReadFile(out / "memo.htm"), kOldPage);
      EXPECT_EQ(ListDir(out.path()), std::vector<std::string>{"memo.htm"});
    } else {
      EXPECT_TRUE(ListDir(out.path()).empty());
    }
  }
}

TEST_F(Permissions, AReadOnlyPageInAWritableDirectory) {
  TempDir out;
  // Anyone may create and rename files here, so replacing the page by a rename would be possible;
  // the test demands that the page's own read-only mode is respected all the same.
  chmod(out.path().c_str(), 0777);
  WriteFile(out / "memo.htm", kOldPage);
  chmod((out / "memo.htm").c_str(), 0444);
  const auto r = RunIn(dir_.path(), {"memo.txt", out / "memo.htm"});
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_EQ(r.output, kCannotOpenPage);
  EXPECT_EQ(ReadFile(out / "memo.htm"), kOldPage);
  EXPECT_EQ(ListDir(out.path()), std::vector<std::string>{"memo.htm"});
}

TEST_F(Permissions, AnUnreadableSource) {
  chmod((dir_ / "memo.txt").c_str(), 0);
  // With the directory writable, a missing page can only come from the unreadable source and not
  // from a refused write.
  chmod(dir_.path().c_str(), 0777);
  const auto r = RunIn(dir_.path(), {"memo.txt"});
  // Restored before the assertions, as a failing ASSERT_TRUE would leave the function with the
  // source still unreadable.
  chmod((dir_ / "memo.txt").c_str(), 0644);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_EQ(r.output, kNoSource);
  EXPECT_FALSE(FileExists(dir_ / "memo.htm"));
}

}  // namespace
}  // namespace tamsek
