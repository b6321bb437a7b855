// --watch as a writer uses it: sources edited, saved by rename, created and
// deleted while it runs, each page and the index checked after each step,
// and SIGTERM ending it cleanly with nothing left half-written. Nothing here
// waits a set time: each step polls for what it expects, generously.
// POSIX only: runs the built program in the background and signals it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ListDir;
using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// The program running in `dir` with its console in a file.
class Running {
 public:
  Running(const TempDir& dir, const std::vector<std::string>& args) : log_(dir.path() + ".log") {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> argv = {const_cast<char*>(TAMSEK_BINARY)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      setenv("LC_ALL", "C", 1);
      execv(TAMSEK_BINARY, argv.data());
      _exit(127);
    }
  }
  ~Running() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(log_.c_str());
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  std::string Log() const { return FileExists(log_) ? ReadFile(log_) : std::string(); }
  // The wait status once it ended after the signal, or -1.
  int EndWith(int sig) {
    kill(pid_, sig);
    int status = -1;
    for (int k = 0; k < 3000; ++k) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Polls until `done` holds, for up to a minute.
bool Eventually(const std::function<bool()>& done) {
  for (int k = 0; k < 6000; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The labels of index.htm, in order.
std::string Labels(const TempDir& dir) {
  if (!FileExists(dir / "index.htm")) return "(none)";
  const std::string index = ReadFile(dir / "index.htm");
  std::string labels;
  for (auto at = index.find("\">"); at != std::string::npos; at = index.find("\">", at + 1)) {
    const auto end = index.find("</A>", at);
    if (end == std::string::npos) break;
    if (!labels.empty()) labels += ',';
    labels.append(index, at + 2, end - at - 2);
  }
  return labels;
}

bool PageHas(const TempDir& dir, const std::string& page, const std::string& text) {
  return FileExists(dir / page) && ReadFile(dir / page).find(text) != std::string::npos;
}

TEST(Watch, KeepsPagesAndIndexUpToDateUntilTold) {
  TempDir dir;
  WriteFile(dir / "a.txt", "Alpha\nfirst\n");
  WriteFile(dir / "b.txt", "Beta\nsecond\n");
  Running watch(dir, {"--watch", "--index", "."});
  const std::string report = Sjis(u8"変換が終了しました");

  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;
    std::size_t reports;  // conversions reported so far: one for each
  };
  const Step steps[] = {
      {"the first conversions", [] {},
       [&] { return PageHas(dir, "a.htm", "first") && PageHas(dir, "b.htm", "second") && Labels(dir) == "Alpha,Beta"; },
       2},
      {"an edit", [&] { WriteFile(dir / "a.txt", "Alpha two\nedited\n"); },
       [&] { return PageHas(dir, "a.htm", "edited") && Labels(dir) == "Alpha two,Beta"; }, 3},
      {"a save by rename",
       [&] {
         WriteFile(dir / "b.swp", "Beta two\nrenamed_over\n");
         ASSERT_EQ(std::rename((dir / "b.swp").c_str(), (dir / "b.txt").c_str()), 0);
       },
       [&] { return PageHas(dir, "b.htm", "renamed_over") && Labels(dir) == "Alpha two,Beta two"; }, 4},
      {"a new source", [&] { WriteFile(dir / "c.txt", "Gamma\nnew\n"); },
       [&] { return PageHas(dir, "c.htm", "new") && Labels(dir) == "Alpha two,Beta two,Gamma"; }, 5},
      {"a deleted source", [&] { ASSERT_EQ(std::remove((dir / "a.txt").c_str()), 0); },
       [&] { return Labels(dir) == "Beta two,Gamma"; }, 5},
  };
  for (const auto& step : steps) {
    step.act();
    // The console is written once a round is done: its reports may come
    // just after the pages.
    EXPECT_TRUE(Eventually([&] { return step.done() && Count(watch.Log(), report) >= step.reports; }))
        << step.what << ": index " << Labels(dir) << "\n"
        << test::Utf8(watch.Log());
    EXPECT_EQ(Count(watch.Log(), report), step.reports) << step.what << ": one report for each conversion";
  }
  EXPECT_TRUE(FileExists(dir / "a.htm")) << "a deleted source keeps its page";
  const std::string deleted = "a.txt\x1b[0;1;37m" + Sjis(u8" は削除されました htmﾌｧｲﾙは残します");
  EXPECT_TRUE(Eventually([&] { return watch.Log().find(deleted) != std::string::npos; }));

  const int status = watch.EndWith(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The console as it was left: colours reset, cursor shown.
  const std::string log = watch.Log();
  EXPECT_EQ(log.substr(log.size() - 9), "\x1b[0m\x1b[>5l");
  // Nothing half-written, nothing but sources and their pages, and no page
  // of a page.
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.htm", "b.htm", "b.txt", "c.htm", "c.txt", "index.htm"}));
}

TEST(Watch, QuietSaysOnlyWhatFailedAndAnEndByCtrlC) {
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0755);
  WriteFile(dir / "sub/a.txt", "A\n");
  Running watch(dir, {"-q", "--watch", "-r", "."});
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "sub/a.htm"); }));
  // A folder made while it runs is watched too; an empty source fails.
  mkdir((dir / "new").c_str(), 0755);
  WriteFile(dir / "new/n.txt", "N\n");
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "new/n.htm"); }));
  WriteFile(dir / "sub/a.txt", "");
  EXPECT_TRUE(Eventually([&] { return watch.Log().find("empty") != std::string::npos; }));
  EXPECT_EQ(watch.Log(), "tamsek: ./sub/a.txt: empty\n");
  // A name without a Shift-JIS form that appears is told, once, however
  // many rounds see it.
  WriteFile(dir / "new/caf\xc3\xa9.txt", "Cafe\n");
  const std::string skipped = "tamsek: ./new/caf\xc3\xa9.txt: the name has no Shift-JIS form; skipped\n";
  EXPECT_TRUE(Eventually([&] { return watch.Log().find(skipped) != std::string::npos; })) << watch.Log();
  WriteFile(dir / "new/m.txt", "M\n");
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "new/m.htm"); }));
  WriteFile(dir / "new/n.txt", "N2\n");
  EXPECT_TRUE(Eventually([&] { return PageHas(dir, "new/n.htm", "N2"); }));
  EXPECT_EQ(watch.Log(), "tamsek: ./sub/a.txt: empty\n" + skipped);
  const int status = watch.EndWith(SIGINT);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the last conversion of a.txt failed";
}

TEST(Watch, AFolderRenamedOrRemovedTakesItsPagesAlong) {
  // Its sources are gone from where they were: told, and no index is
  // written where no folder is any more.
  TempDir dir;
  for (const char* folder : {"sub", "gone", "kept"}) mkdir((dir / folder).c_str(), 0755);
  WriteFile(dir / "sub/a.txt", "A\n");
  WriteFile(dir / "gone/g.txt", "G\n");
  Running watch(dir, {"-q", "--watch", "-r", "--index", "."});
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "sub/index.htm") && FileExists(dir / "gone/index.htm"); }));
  ASSERT_EQ(std::rename((dir / "sub").c_str(), (dir / "moved").c_str()), 0);
  ASSERT_EQ(std::system(("rm -r " + test::ShellQuote(dir / "gone")).c_str()), 0);
  // A later round: the one that saw them has ended.
  WriteFile(dir / "kept/k.txt", "K\n");
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "kept/index.htm"); }));
  WriteFile(dir / "moved/b.txt", "B\n");
  EXPECT_TRUE(Eventually([&] { return ReadFile(dir / "moved/index.htm").find("b.htm") != std::string::npos; }));
  // Made again as it was: its index as well as its page.
  mkdir((dir / "gone").c_str(), 0755);
  WriteFile(dir / "gone/g.txt", "G\n");
  EXPECT_TRUE(Eventually([&] { return FileExists(dir / "gone/g.htm") && FileExists(dir / "gone/index.htm"); }));
  // ... and watched as it was.
  WriteFile(dir / "gone/g.txt", "G\nagain\n");
  EXPECT_TRUE(Eventually([&] { return ReadFile(dir / "gone/g.htm").find("again") != std::string::npos; }));
  const int status = watch.EndWith(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << watch.Log();
  // Each told once, in either order, and nothing else.
  const std::string told[] = {"tamsek: ./sub/a.txt: deleted; its page is kept\n",
                              "tamsek: ./gone/g.txt: deleted; its page is kept\n"};
  const std::string log = watch.Log();
  for (const auto& line : told) EXPECT_EQ(Count(log, line), 1u) << line << log;
  EXPECT_EQ(log.size(), told[0].size() + told[1].size()) << log;
  EXPECT_FALSE(FileExists(dir / "sub")) << "no folder made for its index";
}

TEST(Watch, AnIndexRefusedAndWrittenSinceIsNoFault) {
  // The status is that of each index's last writing, as of each source's
  // last conversion.
  TempDir dir;
  WriteFile(dir / "a.txt", "A\n");
  WriteFile(dir / "index.htm", "my own front page\n");
  Running watch(dir, {"-q", "--watch", "--index", "."});
  EXPECT_TRUE(Eventually([&] { return watch.Log().find("not a page") != std::string::npos; }));
  ASSERT_EQ(std::remove((dir / "index.htm").c_str()), 0);
  WriteFile(dir / "a.txt", "A2\n");
  EXPECT_TRUE(Eventually([&] { return PageHas(dir, "index.htm", "A2"); }));
  const int status = watch.EndWith(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << watch.Log();
}

TEST(Watch, EachEndSignalEndsItBetweenConversions) {
  // Ctrl+C, SIGTERM and a closed terminal alike: a normal end, the
  // console given back, nothing left but the source and its page.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    WriteFile(dir / "a.txt", "A\n");
    Running watch(dir, {"--watch", "a.txt"});
    EXPECT_TRUE(Eventually([&] { return watch.Log().find(Sjis(u8"変更を待っています")) != std::string::npos; }));
    const int status = watch.EndWith(sig);
    ASSERT_TRUE(WIFEXITED(status)) << sig << ": " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << sig;
    const std::string log = watch.Log();
    EXPECT_EQ(log.substr(log.size() - 9), "\x1b[0m\x1b[>5l") << sig;
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.htm", "a.txt"})) << sig;
  }
}

}  // namespace
}  // namespace tamsek
