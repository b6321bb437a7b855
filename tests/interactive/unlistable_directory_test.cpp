// Directories the browser cannot list: unreadable ones and a parent the
// user may not list. The browser stays where it was and says so at row 17
// until the next key. Root reads every directory, so as root the program
// runs as nobody.
// POSIX only: drives the built program through a pipe or a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "interactive_test_support.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘに入れません", yellow, at row 17
const std::string kCannotEnter =
    "\x1b[18;01H\x1b[0;1;33m\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xc9\x93\xfc\x82\xea\x82\xdc\x82\xb9\x82\xf1";
const std::string kFirstKeyClear = "\x1b[17;01H" + std::string(80, ' ');

class UnlistableDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(base_.path().c_str(), 0755);
    home_ = base_ / "home";
    mkdir(home_.c_str(), 0755);
    test::WriteFile(home_ + "/memo.txt", "memo\n");
    if (geteuid() == 0) {
      int status = -1;
      test::Shell(kAsNobody + " test -x " + test::ShellQuote(home_), &status);
      if (status != 0) GTEST_SKIP() << "cannot run as nobody here";
      prefix_ = kAsNobody + " ";
    }
  }
  void TearDown() override {
    // Modes back, so the directories can be removed.
    test::Shell("chmod -R u+rwx " + test::ShellQuote(base_.path()) + " 2>/dev/null");
  }

  // The browser in `cwd` with `keys` from a pipe; its output.
  std::string Run(const std::string& cwd, const std::string& keys) const {
    const std::string keyFile = base_ / "keys";
    test::WriteFile(keyFile, keys);
    chmod(keyFile.c_str(), 0644);
    int status = -1;
    const std::string out = test::Shell("cd " + test::ShellQuote(cwd) + " && LC_ALL=C " + prefix_ + TAMSEK_BINARY +
                                            " < " + test::ShellQuote(keyFile) + " 2>&1",
                                        &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test::Utf8(out);
    return out;
  }

  const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  test::TempDir base_;
  std::string home_;
  std::string prefix_;
};

TEST_F(UnlistableDirectory, EnteringOneStaysWhereItWasAndTheNextKeyClearsTheMessage) {
  struct Case {
    const char* what;
    mode_t mode;
  };
  for (const Case& c : {Case{"unreadable", 0}, Case{"not searchable", 0444}, Case{"not readable", 0111}}) {
    // A directory of directories only: where "locked" stands is known.
    const std::string dir = base_ / "dirs";
    const std::string locked = dir + "/locked";
    mkdir(dir.c_str(), 0755);
    mkdir(locked.c_str(), 0755);
    test::WriteFile(locked + "/inner.txt", "inner\n");
    chmod(locked.c_str(), c.mode);
    // Down to "locked", Enter, then a key of no use.
    const std::string out = Run(dir, test::DownTo(test::DirectoryIndex(dir, "locked")) + "\rx");
    const std::string home = test::DosDirectory(dir);
    const std::size_t message = out.find(kCannotEnter);
    ASSERT_NE(message, std::string::npos) << c.what << "\n" << test::Utf8(out);
    // Back on the directory row of home, before the message.
    EXPECT_NE(out.rfind(test::DirectoryRow(home), message), std::string::npos) << c.what;
    EXPECT_EQ(out.find("inner"), std::string::npos) << c.what << ": nothing of it listed";
    // The highlight stays on "locked"; the next key clears the message.
    const std::string lockedSelected = "\x1b[0;1;37;46mlocked  \x1b[0;1;36m<DIR>";
    EXPECT_NE(out.find(lockedSelected, message), std::string::npos) << c.what;
    EXPECT_NE(out.find(kFirstKeyClear, message), std::string::npos) << c.what;
    chmod(locked.c_str(), 0755);
    test::Shell("rm -rf " + test::ShellQuote(dir));
  }
}

TEST_F(UnlistableDirectory, AParentThatMayNotBeListedIsNotEntered) {
  chmod(base_.path().c_str(), 0711);  // passed through, not listed
  const std::string home = test::DosDirectory(home_);
  // Up with "←" (below memo.txt), with Backspace and with Left.
  for (const std::string& up : {std::string("P\r"), std::string("\x08"), std::string("\0K", 2)}) {
    const std::string out = Run(home_, up + "x");
    const std::size_t message = out.find(kCannotEnter);
    ASSERT_NE(message, std::string::npos) << test::Utf8(out);
    EXPECT_NE(out.rfind(test::DirectoryRow(home), message), std::string::npos);
    EXPECT_EQ(out.find(test::DirectoryRow(test::DosDirectory(base_.path()))), std::string::npos)
        << "the directory row never shows the parent";
    EXPECT_NE(out.find(kFirstKeyClear, message), std::string::npos);
  }
}

TEST_F(UnlistableDirectory, StartedInOneTheBrowserOpensInTheNearestListableParent) {
  const std::string deep = home_ + "/a/b";
  ASSERT_EQ(test::Shell("mkdir -p " + test::ShellQuote(deep) + " && echo ok"), "ok\n");
  chmod((home_ + "/a").c_str(), 0711);
  chmod(deep.c_str(), 0711);
  const std::string out = Run(deep, "");
  // Neither b nor a can be listed: home can.
  EXPECT_NE(out.find(test::DirectoryRow(test::DosDirectory(home_))), std::string::npos) << test::Utf8(out);
  EXPECT_NE(out.find(" memo    .txt"), std::string::npos) << test::Utf8(out);
  EXPECT_NE(out.find("\x1b[0;1;37;46ma       \x1b[0;1;36m<DIR>"), std::string::npos) << "the highlight on the way back";
  EXPECT_NE(out.find(kCannotEnter), std::string::npos);
}

}  // namespace
}  // namespace tamsek
