// Text-mode writing (LF as CR LF) that never leaves half a page: a regular
// file is written as a new file beside it and renamed over it when whole.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/posix/end_signals.h"
#include "platform/posix/host_path.h"
#include "platform/posix/write_all.h"

namespace tamsek::host {

namespace {

// Zero bytes read as closed.
struct Writer {
  bool open = false;
  bool direct = false;  // a device or FIFO, written in place
  bool failed = false;
  int handle = -1;
  int used = 0;
  char finalPath[4096];
  char tempPath[4096];
  unsigned char buffer[16384];
};

bool Flush(Writer& writer) {
  if (writer.failed) return false;
  if (!WriteAll(writer.handle, writer.buffer, static_cast<std::size_t>(writer.used))) writer.failed = true;
  writer.used = 0;
  return !writer.failed;
}

// A signal that ends the program while a page is being written takes the
// unfinished file with it, so no ".name.tamsek-XXXXXX" is left beside the
// page. The handler removes the file and then does what was in force before
// (the terminal's own handler, or the default end).
struct sigaction gPrevious[NSIG];  // by signal number
bool gInstalled[NSIG];
char gArmedPath[sizeof(Writer::tempPath)];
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

// Runs `step`, which creates, renames or removes the unfinished file and
// arms or disarms the cleanup with it, while the end signals are held back:
// the handler never sees a name that is half made or already gone.
template <typename Step>
auto WithEndSignalsHeld(Step step) {
  const sigset_t set = EndSignalSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &set, &old);
  const auto result = step();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return result;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool OpenTextWrite(const char* dosPath, TextWriter& room) {
  Writer& writer = StartState<Writer>(room);
  writer.tempPath[0] = '\0';
  if (!ToHostPath(dosPath, writer.finalPath, sizeof writer.finalPath)) return false;

  struct stat st;
  const bool exists = stat(writer.finalPath, &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO: write to it as it is. A FIFO without a reader is
    // refused rather than waited on.
    const int fd = open(writer.finalPath, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    writer.open = true;
    writer.handle = fd;
    writer.direct = true;
    return true;
  }
  if (exists) {
    // A page the user may not write stays as it is, as it would if it were
    // opened for writing; the new file beside it must not get round that.
    if (faccessat(AT_FDCWD, writer.finalPath, W_OK, AT_EACCESS) != 0) return false;
    // Through a symbolic link the page goes where the link points.
    char real[sizeof writer.finalPath];
    if (realpath(writer.finalPath, real) != nullptr) std::strcpy(writer.finalPath, real);
  }
  const char* slash = std::strrchr(writer.finalPath, '/');
  const std::size_t dirLen = slash != nullptr ? static_cast<std::size_t>(slash - writer.finalPath + 1) : 0;
  const char* base = writer.finalPath + dirLen;
  if (std::snprintf(writer.tempPath, sizeof writer.tempPath, "%.*s.%s.tamsek-XXXXXX", static_cast<int>(dirLen),
                    writer.finalPath, base) >= static_cast<int>(sizeof writer.tempPath)) {
    writer.tempPath[0] = '\0';
    return false;
  }
  InstallCleanup();
  const int fd = WithEndSignalsHeld([&writer] {
    const int made = mkostemp(writer.tempPath, O_CLOEXEC);
    if (made >= 0) {
      std::memcpy(gArmedPath, writer.tempPath, sizeof gArmedPath);
      gArmed = 1;
    }
    return made;
  });
  if (fd < 0) {
    RemoveCleanup();
    writer.tempPath[0] = '\0';
    return false;
  }
  fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
  writer.open = true;
  writer.handle = fd;
  ForgetDirectoryListing();
  return true;
}

bool WriteText(TextWriter& room, const char* src, int n) {
  Writer& writer = StateOf<Writer>(room);
  if (!writer.open) return false;
  constexpr int kRoom = static_cast<int>(sizeof writer.buffer);
  const char* const end = src + n;
  while (src < end) {
    // Everything up to the next LF goes in as one block; the LF as CR LF.
    const char* lf = static_cast<const char*>(std::memchr(src, '\n', static_cast<std::size_t>(end - src)));
    const char* stop = lf != nullptr ? lf : end;
    while (src < stop) {
      if (writer.used == kRoom && !Flush(writer)) return false;
      const int run = std::min(static_cast<int>(stop - src), kRoom - writer.used);
      std::memcpy(writer.buffer + writer.used, src, static_cast<std::size_t>(run));
      writer.used += run;
      src += run;
    }
    if (lf == nullptr) break;
    if (writer.used + 2 > kRoom && !Flush(writer)) return false;
    writer.buffer[writer.used++] = '\r';
    writer.buffer[writer.used++] = '\n';
    ++src;
  }
  return !writer.failed;
}

bool FinishText(TextWriter& room) {
  Writer& writer = StateOf<Writer>(room);
  if (!writer.open) return false;
  writer.open = false;
  const bool flushed = Flush(writer);
  const bool closed = close(writer.handle) == 0;
  writer.handle = -1;
  if (writer.direct) return flushed;
  if (!flushed || !closed) return false;
  const bool renamed = WithEndSignalsHeld([&writer] {
    // A signal may already have taken the file: then there is nothing to
    // put in place, and the write failed.
    const bool done = gArmed && rename(writer.tempPath, writer.finalPath) == 0;
    if (done) gArmed = 0;
    return done;
  });
  if (!renamed) return false;
  writer.tempPath[0] = '\0';
  RemoveCleanup();
  return true;
}

void AbandonText(TextWriter& room) {
  Writer& writer = StateOf<Writer>(room);
  if (writer.open && writer.handle >= 0) close(writer.handle);
  writer.open = false;
  writer.handle = -1;
  if (writer.tempPath[0] != '\0') {
    WithEndSignalsHeld([] {
      if (gArmed) unlink(gArmedPath);
      gArmed = 0;
      return 0;
    });
    RemoveCleanup();
  }
  writer.tempPath[0] = '\0';
}

bool SameFile(const char* dosPathA, const char* dosPathB) {
  char a[4096];
  char b[4096];
  struct stat sa;
  struct stat sb;
  return ToHostPath(dosPathA, a, sizeof a) && ToHostPath(dosPathB, b, sizeof b) && stat(a, &sa) == 0 &&
         stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tamsek::host
