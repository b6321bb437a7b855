// The program started with some of descriptors 0-2 closed (`tamsek <&-`):
// it neither waits for ever nor writes its console into a file it opened.
// POSIX only: runs the built program under ptrace, seccomp or a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "faults/fault_harness.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ListDir;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kQuit = "\x1b[18;01H\x1b[0;1;37m\x1b[0m\x1b[>5l";

TEST(StandardStreams, ClosedDescriptorsAtStartUp) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "title\nbody\n");
  const auto normal = test::Run({dir.path(), {"memo.txt"}});
  ASSERT_EQ(normal.exitStatus, 0) << normal.output;
  const std::string page = ReadFile(dir / "memo.htm");
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> args;
    int status;
    bool outputSeen;  // standard output is still the test's pipe
  };
  const Case cases[] = {
      {{0}, {}, 1, true},  // the browser: a closed input is the end of the keys
      {{0, 1}, {}, 1, false},
      {{0, 1, 2}, {}, 1, false},
      {{1}, {"memo.txt"}, 0, false},  // the page must not take descriptor 1
      {{0, 1, 2}, {"memo.txt"}, 0, false},
      {{2}, {"memo.txt"}, 0, true},
  };
  for (const auto& c : cases) {
    std::string what = c.args.empty() ? "browser" : "memo.txt";
    for (const int fd : c.closed) what.append(1, ' ').append(std::to_string(fd)).append("<&-");
    test::Launch launch{dir.path(), c.args};
    launch.closed = c.closed;
    launch.timeoutSeconds = 10;
    unlink((dir / "memo.htm").c_str());
    const auto r = test::Run(launch);
    ASSERT_TRUE(r.ran) << what;
    EXPECT_FALSE(r.hung) << what;
    EXPECT_EQ(r.exitStatus, c.status) << what;
    if (!c.outputSeen) {
      EXPECT_EQ(r.output, "") << what;
    } else if (c.args.empty()) {
      EXPECT_EQ(r.output.substr(r.output.size() - std::min(r.output.size(), kQuit.size())), kQuit) << what;
    } else {
      EXPECT_EQ(r.output, normal.output) << what;
    }
    if (c.args.empty()) {
      EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"memo.txt"}) << what;
    } else {
      EXPECT_EQ(ReadFile(dir / "memo.htm"), page) << what;
      EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"memo.htm", "memo.txt"})) << what;
    }
  }
}

}  // namespace
}  // namespace tamsek
