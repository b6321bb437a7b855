#include "platform/posix/unfinished_page.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/posix/end_signals.h"

namespace tamsek::host {

namespace {

constexpr std::size_t kLongestName = 255;
constexpr char kTail[] = ".tamsek-XXXXXX";
constexpr std::size_t kTailLen = sizeof kTail - 1;

// The handler removes the armed file and then does what was in force
// before (the terminal's own handler, or the default end).
struct sigaction gPrevious[NSIG];  // by signal number
bool gInstalled[NSIG];
char gArmedPath[4096];
volatile sig_atomic_t gArmed = 0;

// Async-signal-safe.
void OnEndSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  if (gArmed) {
    gArmed = 0;
    unlink(gArmedPath);
  }
  PassOn(sig, gPrevious[sig], info, context);
  errno = savedErrno;
}

// A signal that is ignored stays ignored: it does not end the program.
void InstallCleanup() {
  ForEachEndSignal([](int sig) {
    struct sigaction sa {};
    sa.sa_sigaction = OnEndSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&sa.sa_mask);
    gInstalled[sig] = false;
    if (sigaction(sig, nullptr, &gPrevious[sig]) != 0) return;
    if ((gPrevious[sig].sa_flags & SA_SIGINFO) == 0 && gPrevious[sig].sa_handler == SIG_IGN) return;
    gInstalled[sig] = sigaction(sig, &sa, nullptr) == 0;
  });
}

void RemoveCleanup() {
  ForEachEndSignal([](int sig) {
    if (gInstalled[sig]) sigaction(sig, &gPrevious[sig], nullptr);
    gInstalled[sig] = false;
  });
}

// Runs `step` while the end signals are held back: the handler never sees
// a name half made or already gone, and no signal comes between naming a
// file and putting it in place.
template <typename Step>
auto WithEndSignalsHeld(Step step) {
  const sigset_t set = EndSignalSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &set, &old);
  const auto result = step();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return result;
}

// The six X's at the end of path as letters and digits, at random.
void FillUnique(char* path) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  char* x = path + std::strlen(path) - sizeof random;
  for (const unsigned char r : random) *x++ = kLetters[r % (sizeof kLetters - 1)];
}

}  // namespace

bool UnfinishedName(const char* finalPath, char* out, std::size_t room) {
  const char* slash = std::strrchr(finalPath, '/');
  const std::size_t dirLen = slash != nullptr ? static_cast<std::size_t>(slash - finalPath + 1) : 0;
  const char* base = finalPath + dirLen;
  std::size_t baseLen = std::strlen(base);
  std::size_t fit = kLongestName - 1 - kTailLen;
  if (room < dirLen + 1 + kTailLen + 1) return false;
  if (room - (dirLen + 1 + kTailLen + 1) < fit) fit = room - (dirLen + 1 + kTailLen + 1);
  if (baseLen > fit) {
    baseLen = fit;
    // Not inside a UTF-8 character: back to the start of the one cut.
    while (baseLen > 0 && (static_cast<unsigned char>(base[baseLen]) & 0xC0) == 0x80) --baseLen;
  }
  // The directory, '.', the name as cut and the tail: room holds them all.
  char* o = out;
  std::memcpy(o, finalPath, dirLen);
  o += dirLen;
  *o++ = '.';
  std::memcpy(o, base, baseLen);
  o += baseLen;
  std::memcpy(o, kTail, kTailLen + 1);
  return true;
}

ProcPath ProcPathOf(int fd) {
  constexpr char kFds[] = "/proc/self/fd/";
  ProcPath named{};
  std::memcpy(named.path, kFds, sizeof kFds - 1);
  const auto end = std::to_chars(named.path + sizeof kFds - 1, named.path + sizeof named.path - 1, fd).ptr;
  *end = '\0';
  return named;
}

int CreateUnfinished(char* tempPath) {
  InstallCleanup();
  const int fd = WithEndSignalsHeld([tempPath] {
    const int made = mkostemp(tempPath, O_CLOEXEC);
    if (made >= 0) {
      std::memcpy(gArmedPath, tempPath, std::strlen(tempPath) + 1);
      gArmed = 1;
    }
    return made;
  });
  if (fd < 0) RemoveCleanup();
  return fd;
}

bool PutUnfinishedInPlace(const char* tempPath, const char* finalPath) {
  const bool renamed = WithEndSignalsHeld([tempPath, finalPath] {
    // A signal may already have taken the file: then there is nothing to
    // put in place, and the write failed.
    const bool done = gArmed && rename(tempPath, finalPath) == 0;
    if (done) gArmed = 0;
    return done;
  });
  if (renamed) RemoveCleanup();
  return renamed;
}

bool ReplaceWithUnnamed(int fd, char* tempPath, const char* finalPath) {
  const ProcPath self = ProcPathOf(fd);
  return WithEndSignalsHeld([&] {
    for (int attempt = 0; attempt < 100; ++attempt) {
      FillUnique(tempPath);
      if (linkat(AT_FDCWD, self.path, AT_FDCWD, tempPath, AT_SYMLINK_FOLLOW) == 0) {
        if (rename(tempPath, finalPath) == 0) return true;
        unlink(tempPath);
        return false;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  });
}

void RemoveUnfinished() {
  WithEndSignalsHeld([] {
    if (gArmed) unlink(gArmedPath);
    gArmed = 0;
    return 0;
  });
  RemoveCleanup();
}

}  // namespace tamsek::host
