// Watching folders with inotify. The end signals are blocked while the
// program watches and read from a signalfd in the same poll as the
// folders' events, so a signal ends the run between conversions, never in
// one.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/ascii_case.h"
#include "platform/host.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

int gInotify = -1;
int gSignals = -1;

// Room for many events at once (each at most a header and a name).
alignas(inotify_event) char gEvents[64 * (sizeof(inotify_event) + 256)];

bool TellsOfASource(const inotify_event& event) {
  if ((event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_ISDIR)) != 0) return true;
  if (event.len == 0) return false;
  const std::size_t n = std::strlen(event.name);
  return n > 4 && event.name[n - 4] == '.' && EqualFolded(event.name + n - 3, "txt", 3);
}

// Reads what events there are; whether one told of a source.
bool ReadEvents() {
  bool told = false;
  for (;;) {
    const ssize_t got = read(gInotify, gEvents, sizeof gEvents);
    if (got <= 0) return told;
    for (ssize_t at = 0; at < got;) {
      const auto& event = *reinterpret_cast<const inotify_event*>(gEvents + at);
      told = told || TellsOfASource(event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
}

}  // namespace

bool FileStamp(const char* dosPath, std::uint64_t& stamp) {
  char path[4096];
  struct stat st;
  if (!ToHostPath(dosPath, path, sizeof path) || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // FNV-1a over what a change moves: the times to the nanosecond, the size
  // and the file itself (a rename over it brings another).
  const std::uint64_t parts[] = {
      static_cast<std::uint64_t>(st.st_mtim.tv_sec), static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
      static_cast<std::uint64_t>(st.st_ctim.tv_sec), static_cast<std::uint64_t>(st.st_ctim.tv_nsec),
      static_cast<std::uint64_t>(st.st_size),        static_cast<std::uint64_t>(st.st_ino),
      static_cast<std::uint64_t>(st.st_dev)};
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const std::uint64_t part : parts) {
    for (int k = 0; k < 8; ++k) {
      h ^= (part >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ULL;
    }
  }
  stamp = h;
  return true;
}

bool BeginWatching() {
  if (gInotify >= 0) return true;
  sigset_t ends;
  sigemptyset(&ends);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // One that was ignored at start-up (nohup) stays so.
    struct sigaction was {};
    if (sigaction(sig, nullptr, &was) == 0 && (was.sa_flags & SA_SIGINFO) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaddset(&ends, sig);
  }
  if (sigprocmask(SIG_BLOCK, &ends, nullptr) != 0) return false;
  gSignals = signalfd(-1, &ends, SFD_CLOEXEC | SFD_NONBLOCK);
  gInotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  return gSignals >= 0 && gInotify >= 0;
}

bool WatchFolder(const char* dosFolder) {
  char path[4096];
  if (gInotify < 0 || !ToHostPath(dosFolder, path, sizeof path)) return false;
  constexpr std::uint32_t kMask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  return inotify_add_watch(gInotify, path[0] != '\0' ? path : ".", kMask) >= 0;
}

bool WaitForChanges(int settleMs) {
  if (gInotify < 0) return false;
  bool changed = false;
  for (;;) {
    pollfd fds[2] = {{gSignals, POLLIN, 0}, {gInotify, POLLIN, 0}};
    const int ready = poll(fds, 2, changed ? settleMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if ((fds[0].revents & POLLIN) != 0) return false;
    if (ready == 0) return true;  // settled
    if ((fds[1].revents & POLLIN) != 0 && ReadEvents()) changed = true;
    if ((fds[1].revents & (POLLERR | POLLHUP)) != 0) return false;
  }
}

}  // namespace tamsek::host
