// The program stopped at each system call while it writes a large page and
// ended there: by SIGKILL, which nothing can catch, the page on disk is the
// old one or the new one, never a mix; by SIGINT, SIGTERM, SIGHUP or
// SIGQUIT, also the unfinished file is gone.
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
using test::Launch;
using test::ReadFile;
using test::TempDir;
using test::UnfinishedPages;
using test::WriteFile;

const std::string kOldPage = "<HTML>the page as it was\r\n";
// Lines of tabs: a page of about 64 KiB, written in several pieces.
std::string LargeSource() {
  std::string s;
  for (int i = 0; i < 128; ++i) s += std::string(63, '\t') + "\n";
  return s;
}

long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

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

  // The size of the unfinished page at the moment the program stops.
  long UnfinishedSize() {
    const auto names = UnfinishedPages(dir_.path());
    return names.empty() ? -1 : SizeOf(dir_ / names[0]);
  }

  TempDir dir_;
  std::string newPage_;
};

TEST_F(InterruptedWrite, KilledAtEverySystemCall) {
  for (const bool pageExists : {true, false}) {
    const std::string before = pageExists ? "old" : "none";
    bool sawHalf = false;
    bool sawBefore = false;
    bool sawNew = false;
    for (int stop = 0;; ++stop) {
      ASSERT_LT(stop, 500) << "the write never ends";
      Reset(pageExists);
      long unfinished = -1;
      const auto t = test::RunTraced({dir_.path(), {"memo.txt"}}, dir_.path(), [&](int entry) {
        if (entry != stop) return 0;
        unfinished = UnfinishedSize();
        return SIGKILL;
      });
      if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
      const std::string state = PageState();
      if (!t.acted) {
        // Past the last system call: the run was whole.
        EXPECT_EQ(t.outcome.exitStatus, 0) << t.outcome.output;
        EXPECT_EQ(state, "new");
        EXPECT_TRUE(UnfinishedPages(dir_.path()).empty());
        break;
      }
      EXPECT_EQ(t.outcome.signal, SIGKILL);
      EXPECT_TRUE(state == before || state == "new") << "killed at call " << stop << ": the page is " << state;
      if (unfinished > 0 && unfinished < static_cast<long>(newPage_.size())) sawHalf = true;
      if (state == before) sawBefore = true;
      if (state == "new") sawNew = true;
    }
    // The stops covered the middle of the write, and both sides of the
    // moment the new page takes the place of the old.
    EXPECT_TRUE(sawHalf);
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawNew);
  }
}

TEST_F(InterruptedWrite, EndSignalsTakeTheUnfinishedPageWithThem) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    bool sawHalf = false;
    for (int stop = 0;; ++stop) {
      ASSERT_LT(stop, 500) << "the write never ends";
      Reset(true);
      long unfinished = -1;
      const auto t = test::RunTraced({dir_.path(), {"memo.txt"}}, dir_.path(), [&](int entry) {
        if (entry != stop) return 0;
        unfinished = UnfinishedSize();
        return sig;
      });
      if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
      if (!t.acted) break;
      const std::string state = PageState();
      // Sent at the entry of the final exit, the signal comes too late.
      const bool ended = t.outcome.signal == sig || (t.outcome.exitStatus == 0 && state == "new");
      EXPECT_TRUE(ended) << strsignal(sig) << " at call " << stop << ": exit " << t.outcome.exitStatus << ", signal "
                         << t.outcome.signal;
      EXPECT_TRUE(state == "old" || state == "new") << strsignal(sig) << " at call " << stop << ": " << state;
      EXPECT_EQ(UnfinishedPages(dir_.path()), std::vector<std::string>{}) << strsignal(sig) << " at call " << stop;
      if (unfinished > 0 && unfinished < static_cast<long>(newPage_.size())) sawHalf = true;
    }
    EXPECT_TRUE(sawHalf) << strsignal(sig);
  }
}

// An end signal the program was started with ignored (as under nohup)
// stays ignored: it does not end the write.
TEST_F(InterruptedWrite, AnIgnoredSignalDoesNotEndTheWrite) {
  Reset(true);
  Launch launch{dir_.path(), {"memo.txt"}};
  launch.ignored = {SIGHUP};
  long unfinished = -1;
  const auto t = test::RunTraced(launch, dir_.path(), [&](int entry) {
    if (entry != 4) return 0;
    unfinished = UnfinishedSize();
    return SIGHUP;
  });
  if (!t.supported) GTEST_SKIP() << "ptrace does not work here";
  ASSERT_TRUE(t.acted);
  EXPECT_GT(unfinished, 0);
  EXPECT_EQ(t.outcome.exitStatus, 0) << t.outcome.output;
  EXPECT_EQ(PageState(), "new");
  EXPECT_TRUE(UnfinishedPages(dir_.path()).empty());
}

}  // namespace
}  // namespace tamsek
