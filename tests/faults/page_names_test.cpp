// What a page's name names: a long name up to the longest a directory
// takes, a directory (a name ending in a separator), the far end of a chain
// of symbolic links, a loop of links. Each with the file system's unnamed
// files and without them.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "faults/fault_harness.h"
#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::kCannotOpenPage;
using test::kOldPage;
using test::Launch;
using test::ListDir;
using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::WriteFile;
using test::WriteModeName;

class PageNames : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "memo.txt", "title\nbody\n");
    const auto r = test::Run({dir_.path(), {"memo.txt"}});
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    page_ = ReadFile(dir_ / "memo.htm");
    unlink((dir_ / "memo.htm").c_str());
  }

  test::Outcome Convert(const std::string& page, bool unnamed) {
    Launch launch{dir_.path(), {"memo.txt", page}};
    launch.noUnnamedFiles = !unnamed;
    const auto r = test::Run(launch);
    EXPECT_TRUE(r.ran);
    return r;
  }

  TempDir dir_;
  std::string page_;
};

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Names of 241 to 255 bytes on the host, where an unfinished name of the
// page's whole name and a tail would not fit: 79 and 83 half-width katakana
// (one byte each in Shift-JIS, three in UTF-8) and ".htm" or "ab.htm".
TEST_F(PageNames, NamesUpToTheLongestADirectoryTakes) {
  std::vector<std::string> names;
  for (const auto& [kana, tail] : {std::pair{79, ".htm"}, {83, ".htm"}, {83, "ab.htm"}}) {
    std::string name;
    for (int i = 0; i < kana; ++i) name += "\xef\xbd\xb1";  // ｱ
    names.push_back(name + tail);
  }
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const auto& name : names) {
      for (const bool pageExists : {false, true}) {
        const std::string what = std::string(WriteModeName(unnamed)) + ", " + std::to_string(name.size()) + " bytes" +
                                 (pageExists ? ", replacing" : "");
        if (pageExists) WriteFile(dir_ / name, kOldPage);
        const auto r = Convert(name, unnamed);
        EXPECT_EQ(r.exitStatus, 0) << what << ": " << r.output;
        EXPECT_EQ(ReadFile(dir_ / name), page_) << what;
        std::vector<std::string> both{name, "memo.txt"};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(ListDir(dir_.path()), both) << what;
        unlink((dir_ / name).c_str());
      }
    }
  }
}

TEST_F(PageNames, ANameEndingInASeparatorNamesADirectory) {
  mkdir((dir_ / "pages").c_str(), 0755);
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const char* page : {"pages/", "pages\\", "new/", "new\\", "pages/new/", "pages\\\\"}) {
      const std::string what = std::string(WriteModeName(unnamed)) + ", " + page;
      const auto r = Convert(page, unnamed);
      EXPECT_EQ(r.exitStatus, 1) << what;
      EXPECT_EQ(r.output, kCannotOpenPage) << what;
      EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"memo.txt", "pages"})) << what;
      EXPECT_TRUE(ListDir(dir_ / "pages").empty()) << what;
    }
  }
  // A '\' that is the second byte of a character ends no directory: "ソ"
  // is 0x83 0x5C.
  const auto r = Convert("\xe3\x82\xbd", true);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(ReadFile(dir_ / "\xe3\x82\xbd"), page_);
}

// As a shell's `>` writes: the link stays, the file it ends at is written
// (and made when it is not there).
TEST_F(PageNames, ALinkAsThePageWritesWhereItEnds) {
  mkdir((dir_ / "out").c_str(), 0755);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    std::string page;                                        // the name given
    std::string target;                                      // where the page must be
    bool targetExists;
  };
  const Case cases[] = {
      {"a dangling link", {{"page.htm", "out/made.htm"}}, "page.htm", "out/made.htm", false},
      {"a dangling absolute link", {{"page.htm", dir_ / "out/made.htm"}}, "page.htm", "out/made.htm", false},
      {"a chain ending nowhere",
       {{"page.htm", "out/next.htm"}, {"out/next.htm", "made.htm"}},
       "page.htm",
       "out/made.htm",
       false},
      {"a link to a page", {{"page.htm", "out/made.htm"}}, "page.htm", "out/made.htm", true},
  };
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const auto& c : cases) {
      const std::string what = std::string(WriteModeName(unnamed)) + ", " + c.what;
      for (const auto& [name, target] : c.links) ASSERT_EQ(symlink(target.c_str(), (dir_ / name).c_str()), 0) << what;
      if (c.targetExists) WriteFile(dir_ / c.target, kOldPage);
      const auto r = Convert(c.page, unnamed);
      EXPECT_EQ(r.exitStatus, 0) << what << ": " << r.output;
      for (const auto& link : c.links) EXPECT_TRUE(IsLink(dir_ / link.first)) << what << ": " << link.first;
      EXPECT_EQ(FileExists(dir_ / c.target) ? ReadFile(dir_ / c.target) : "(none)", page_) << what;
      EXPECT_EQ(test::UnfinishedPages(dir_.path()), std::vector<std::string>{}) << what;
      EXPECT_EQ(test::UnfinishedPages(dir_ / "out"), std::vector<std::string>{}) << what;
      for (const auto& link : c.links) unlink((dir_ / link.first).c_str());
      unlink((dir_ / c.target).c_str());
    }
  }
}

TEST_F(PageNames, ALoopOfLinksCannotBeOpened) {
  ASSERT_EQ(symlink("self.htm", (dir_ / "self.htm").c_str()), 0);
  ASSERT_EQ(symlink("b.htm", (dir_ / "a.htm").c_str()), 0);
  ASSERT_EQ(symlink("a.htm", (dir_ / "b.htm").c_str()), 0);
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const char* page : {"self.htm", "a.htm"}) {
      const std::string what = std::string(WriteModeName(unnamed)) + ", " + page;
      const auto r = Convert(page, unnamed);
      EXPECT_EQ(r.exitStatus, 1) << what;
      EXPECT_EQ(r.output, kCannotOpenPage) << what;
      EXPECT_EQ(ListDir(dir_.path()), (std::vector<std::string>{"a.htm", "b.htm", "memo.txt", "self.htm"})) << what;
      for (const char* link : {"self.htm", "a.htm", "b.htm"}) EXPECT_TRUE(IsLink(dir_ / link)) << what << ": " << link;
    }
  }
}

// In a directory anyone may write to (such as /tmp), a link of another user
// is not followed: it could point the page at any file of the user's. A
// link of the user's own, or of the directory's owner, is.
TEST_F(PageNames, ALinkOfAnotherUserInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a link to another owner";
  constexpr uid_t kOther = 65534;
  const std::string shared = dir_ / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  WriteFile(dir_ / "precious", kOldPage);
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const bool dangling : {false, true}) {
      const std::string target = dir_ / (dangling ? "made.htm" : "precious");
      for (const uid_t owner : {kOther, uid_t{0}}) {
        const std::string what = std::string(WriteModeName(unnamed)) + (dangling ? ", dangling" : ", to a file") +
                                 (owner == 0 ? ", own" : ", other's");
        ASSERT_EQ(symlink(target.c_str(), (shared + "/page.htm").c_str()), 0);
        ASSERT_EQ(lchown((shared + "/page.htm").c_str(), owner, owner), 0);
        const auto r = Convert(shared + "/page.htm", unnamed);
        EXPECT_EQ(r.exitStatus, owner == 0 ? 0 : 1) << what << ": " << r.output;
        if (owner != 0) {
          EXPECT_EQ(r.output, kCannotOpenPage) << what;
        }
        EXPECT_TRUE(IsLink(shared + "/page.htm")) << what;
        EXPECT_EQ(FileExists(target) ? ReadFile(target) : "(none)", owner == 0 ? page_
                                                                    : dangling ? "(none)"
                                                                               : kOldPage)
            << what;
        unlink((shared + "/page.htm").c_str());
        WriteFile(dir_ / "precious", kOldPage);
        unlink((dir_ / "made.htm").c_str());
      }
    }
  }
}

// A replaced page keeps its permission bits, and as root also its owner and
// group.
TEST_F(PageNames, AReplacedPageKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  constexpr uid_t kOwner = 65534;
  constexpr gid_t kGroup = 65534;
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const mode_t mode : {0640, 0604, 0751}) {
      WriteFile(dir_ / "memo.htm", kOldPage);
      ASSERT_EQ(chown((dir_ / "memo.htm").c_str(), kOwner, kGroup), 0);
      ASSERT_EQ(chmod((dir_ / "memo.htm").c_str(), mode), 0);
      const auto r = Convert("memo.htm", unnamed);
      EXPECT_EQ(r.exitStatus, 0) << r.output;
      struct stat st;
      ASSERT_EQ(stat((dir_ / "memo.htm").c_str(), &st), 0);
      EXPECT_EQ(ReadFile(dir_ / "memo.htm"), page_);
      EXPECT_EQ(st.st_uid, kOwner) << WriteModeName(unnamed);
      EXPECT_EQ(st.st_gid, kGroup) << WriteModeName(unnamed);
      EXPECT_EQ(st.st_mode & 07777, mode) << WriteModeName(unnamed);
    }
  }
}

// A new page is made as any new file is: 0666 less the umask.
TEST_F(PageNames, ANewPageTakesTheUmask) {
  for (const bool unnamed : test::WriteModes(dir_.path())) {
    for (const mode_t mask : {022, 027, 077, 0}) {
      unlink((dir_ / "memo.htm").c_str());
      const mode_t before = umask(mask);
      const auto r = Convert("memo.htm", unnamed);
      umask(before);
      EXPECT_EQ(r.exitStatus, 0) << r.output;
      struct stat st;
      ASSERT_EQ(stat((dir_ / "memo.htm").c_str(), &st), 0);
      EXPECT_EQ(ReadFile(dir_ / "memo.htm"), page_);
      EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << WriteModeName(unnamed) << " umask " << mask;
    }
  }
}

}  // namespace
}  // namespace tamsek
