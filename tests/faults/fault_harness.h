// Runs the built program under the conditions the fault tests need: as
// another user, with a file size limit, with a time limit, and stopped at a
// chosen system call while it writes a page, to be killed or signalled
// there.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tamsek::test {

struct Launch {
  Launch() = default;
  Launch(std::string dir, std::vector<std::string> arguments) : cwd(std::move(dir)), args(std::move(arguments)) {}

  std::string cwd;
  std::vector<std::string> args;
  uid_t uid = 0;                // nonzero: run as this user (and its group)
  bool asUser = false;          // whether uid applies
  long fileSizeLimit = -1;      // bytes; SIGXFSZ keeps its default meaning
  std::vector<int> closed;      // of descriptors 0-2: started without them
  bool noUnnamedFiles = false;  // the file system offers no unnamed files (O_TMPFILE)
  int timeoutSeconds = 30;      // then the program is killed and counts as hung
  std::vector<int> ignored;     // signals the program starts with ignored
};

struct Outcome {
  bool ran = false;     // false: the set-up in the child failed (skip)
  bool hung = false;    // killed at the time limit
  int exitStatus = -1;  // when it ended by itself
  int signal = 0;       // when a signal ended it
  std::string output;   // standard output and standard error
};

Outcome Run(const Launch& launch);

// Whether the program can be run as `uid` here (a child can take the user
// and still reach `dir`).
bool CanRunAs(uid_t uid, const std::string& dir);

// A traced run. `at` is asked at every system call entry from the first one
// at which `dir` holds an unfinished page (a ".NAME.tamsek-" file) or the
// program opens an unnamed file, with the number of such entries seen
// before and the call about to be made; it returns 0 to let the program go
// on, or a signal: SIGKILL ends the program on the spot, any other signal
// is sent and the program let go to handle it.
struct Stop {
  pid_t pid;
  int entry;
  long call;  // the system call's number
};
using StopAction = std::function<int(const Stop&)>;
struct Traced {
  bool supported = false;  // ptrace works here
  bool acted = false;      // `at` asked for a signal
  Outcome outcome;
};
Traced RunTraced(const Launch& launch, const std::string& dir, const StopAction& at);

// The same for a program that runs already and is not a child (the
// browser in a terminal): Seize attaches to it and stops it (false when
// ptrace is refused); TraceSeized lets it run and lets it go once `at` has
// sent its signal, or at the time limit.
bool Seize(pid_t pid);
enum class SeizedEnd { kActed, kEnded, kTimeUp, kUnsupported };
SeizedEnd TraceSeized(pid_t pid, const std::string& dir, const StopAction& at, int timeoutSeconds);

// The unfinished page files in `dir`.
std::vector<std::string> UnfinishedPages(const std::string& dir);

// The size of the page that `pid` is writing in `dir`: the unfinished file
// beside it, or the unnamed file it holds open there; -1 when there is none.
long UnfinishedSize(pid_t pid, const std::string& dir);

// The ways a page can be written in `dir` that a run can be given: with the
// file system's unnamed files (true), where it offers them, and without
// them (false), where they can be refused or are not offered anyway.
std::vector<bool> WriteModes(const std::string& dir);

// One of those ways, for a failure's message.
inline const char* WriteModeName(bool unnamed) { return unnamed ? "unnamed file" : "named file"; }

// A page already there, which a write that fails leaves as it was.
inline const std::string kOldPage = "<HTML>the page as it was\r\n";

// Lines of tabs: a page of about 64 KiB, written in several pieces.
inline std::string LargeSource() {
  std::string s;
  for (int i = 0; i < 128; ++i) s += std::string(63, '\t') + "\n";
  return s;
}

// Whether `call` puts a file in another's place (rename and its kin).
bool IsRename(long call);

}  // namespace tamsek::test
