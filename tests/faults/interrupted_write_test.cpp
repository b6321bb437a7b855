// The program stopped at each system call while it writes a large page and
// ended there: by SIGKILL, which nothing can catch, the page on disk is the
// old one or the new one, never a mix, and an unnamed file leaves a name
// behind only when killed between naming it and putting it in place; by an
// end signal, also the unfinished file is gone. Each both with the unnamed
// files of the file system and without them (a named file beside the page).
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "faults/fault_harness.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::kOldPage;
using test::LargeSource;
using test::Launch;
using test::ReadFile;
using test::Stop;
using test::TempDir;
using test::UnfinishedPages;
using test::WriteFile;
using test::WriteModeName;

class InterruptedWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    TempDir reference;
    WriteFile(reference / "memo.txt", LargeSource());
    const auto r = test::Run({reference.path(), {"memo.txt"}});
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    newPage_ = ReadFile(reference / "memo.htm");
    ASSERT_GT(newPage_.size(), 3 * 16384u);
    WriteFile(dir_ / "memo.txt", LargeSource());
  }

  // The directory as a run finds it: the source, and the old page or none.
  void Reset(bool pageExists) {
    for (const auto& name : UnfinishedPages(dir_.path())) unlink((dir_ / name).c_str());
    if (pageExists) {
      WriteFile(dir_ / "memo.htm", kOldPage);
    } else {
      unlink((dir_ / "memo.htm").c_str());
    }
  }

  // What the page is after a run: "old", "new", "none" or "mixed".
  std::string PageState() {
    if (!FileExists(dir_ / "memo.htm")) return "none";
    const std::string page = ReadFile(dir_ / "memo.htm");
    if (page == kOldPage) return "old";
    if (page == newPage_) return "new";
    return "mixed";
  }

  Launch Run(bool unnamed) const {
    Launch launch{dir_.path(), {"memo.txt"}};
    launch.noUnnamedFiles = !unnamed;
    return launch;
  }

  TempDir dir_;
  std::string newPage_;
};

TEST_F(InterruptedWrite, KilledAtEverySystemCall) {
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const bool pageExists : {true, false}) {
      const std::string what = std::string(WriteModeName(unnamed)) + (pageExists ? ", replacing" : ", new");
      const std::string before = pageExists ? "old" : "none";
      bool sawHalf = false;
      bool sawBefore = false;
      bool sawNew = false;
      for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 500) << what << ": the write never ends";
        Reset(pageExists);
        long unfinished = -1;
        bool atRename = false;
        const auto t = test::RunTraced(Run(unnamed), dir_.path(), [&](const Stop& s) {
          if (s.entry != stop) return 0;
          unfinished = test::UnfinishedSize(s.pid, dir_.path());
          atRename = test::IsRename(s.call);
          return SIGKILL;
        });
        if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
        ASSERT_TRUE(t.outcome.ran) << what;
        const std::string state = PageState();
        if (!t.acted) {
          // Past the last system call: the run was whole.
          EXPECT_EQ(t.outcome.exitStatus, 0) << what << ": " << t.outcome.output;
          EXPECT_EQ(state, "new") << what;
          EXPECT_TRUE(UnfinishedPages(dir_.path()).empty()) << what;
          break;
        }
        EXPECT_EQ(t.outcome.signal, SIGKILL) << what;
        EXPECT_TRUE(state == before || state == "new") << what << ", killed at call " << stop << ": " << state;
        if (unnamed) {
          EXPECT_EQ(!UnfinishedPages(dir_.path()).empty(), pageExists && atRename)
              << what << ", killed at call " << stop << ": a name is left only between naming and renaming";
        }
        if (unfinished > 0 && unfinished < static_cast<long>(newPage_.size())) sawHalf = true;
        if (state == before) sawBefore = true;
        if (state == "new") sawNew = true;
      }
      // The stops covered the middle of the write, and both sides of the
      // moment the new page takes the place of the old.
      EXPECT_TRUE(sawHalf) << what;
      EXPECT_TRUE(sawBefore) << what;
      EXPECT_TRUE(sawNew) << what;
    }
  }
}

TEST_F(InterruptedWrite, EndSignalsTakeTheUnfinishedPageWithThem) {
  // A named file is taken away by a handler, which every end signal must
  // reach; an unnamed one goes with the program, and only the instant it
  // is named and put in place needs the signals held back.
  const std::vector<int> handled = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};
  const std::vector<int> held = {SIGTERM, SIGUSR1};
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const int sig : unnamed ? held : handled) {
      const std::string what = std::string(WriteModeName(unnamed)) + ", " + strsignal(sig);
      bool sawHalf = false;
      for (int stop = 0;; ++stop) {
        ASSERT_LT(stop, 500) << what << ": the write never ends";
        Reset(true);
        long unfinished = -1;
        const auto t = test::RunTraced(Run(unnamed), dir_.path(), [&](const Stop& s) {
          if (s.entry != stop) return 0;
          unfinished = test::UnfinishedSize(s.pid, dir_.path());
          return sig;
        });
        if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
        if (!t.acted) break;
        const std::string state = PageState();
        // Sent at the entry of the final exit, the signal comes too late.
        const bool ended = t.outcome.signal == sig || (t.outcome.exitStatus == 0 && state == "new");
        EXPECT_TRUE(ended) << what << " at call " << stop << ": exit " << t.outcome.exitStatus << ", signal "
                           << t.outcome.signal;
        EXPECT_TRUE(state == "old" || state == "new") << what << " at call " << stop << ": " << state;
        EXPECT_EQ(UnfinishedPages(dir_.path()), std::vector<std::string>{}) << what << " at call " << stop;
        if (unfinished > 0 && unfinished < static_cast<long>(newPage_.size())) sawHalf = true;
      }
      EXPECT_TRUE(sawHalf) << what;
    }
  }
}

// An end signal the program was started with ignored (as under nohup)
// stays ignored: it does not end the write.
TEST_F(InterruptedWrite, AnIgnoredSignalDoesNotEndTheWrite) {
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    Reset(true);
    Launch launch = Run(unnamed);
    launch.ignored = {SIGHUP};
    long unfinished = -1;
    const auto t = test::RunTraced(launch, dir_.path(), [&](const Stop& s) {
      unfinished = test::UnfinishedSize(s.pid, dir_.path());
      return unfinished > 0 ? SIGHUP : 0;  // once part of the page is written
    });
    if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
    ASSERT_TRUE(t.acted) << WriteModeName(unnamed);
    EXPECT_GT(unfinished, 0) << WriteModeName(unnamed);
    EXPECT_EQ(t.outcome.exitStatus, 0) << WriteModeName(unnamed) << ": " << t.outcome.output;
    EXPECT_EQ(PageState(), "new") << WriteModeName(unnamed);
    EXPECT_TRUE(UnfinishedPages(dir_.path()).empty()) << WriteModeName(unnamed);
  }
}

}  // namespace
}  // namespace tamsek
