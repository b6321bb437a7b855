#include "platform/posix/directory_stamp.h"

#include <time.h>

namespace tamsek::host {

namespace {

timespec Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The time the program's own last change gave a directory, where
// gOwnTimeKnown says so: a conversion that changes nothing never reads the
// page it lies in.
struct OwnTime {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
};
OwnTime gOwnTime;
bool gOwnTimeKnown = false;

}  // namespace

DirectoryStamp StampDirectory(const struct stat& st) {
  DirectoryStamp stamp;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.mtime = st.st_mtim;
  if (gOwnTimeKnown && gOwnTime.dev == st.st_dev && gOwnTime.ino == st.st_ino && SameTime(gOwnTime.mtime, st.st_mtim)) {
    stamp.settled = true;
  } else if (st.st_mtim.tv_nsec != 0) {
#ifdef CLOCK_REALTIME_COARSE
    stamp.settled = Before(st.st_mtim, Now(CLOCK_REALTIME_COARSE));
#else
    stamp.settled = Before(st.st_mtim, Now(CLOCK_REALTIME));
#endif
  } else {
    // Whole seconds: a file system that keeps one or two.
    timespec old = Now(CLOCK_REALTIME);
    old.tv_sec -= 2;
    stamp.settled = Before(st.st_mtim, old);
  }
  return stamp;
}

bool Holds(const DirectoryStamp& stamp, const struct stat& st) {
  return stamp.settled && stamp.dev == st.st_dev && stamp.ino == st.st_ino && SameTime(stamp.mtime, st.st_mtim);
}

void NoteOwnTime(const struct stat& st) {
  gOwnTime = OwnTime{st.st_dev, st.st_ino, st.st_mtim};
  gOwnTimeKnown = true;
}

void ForgetOwnTime() { gOwnTimeKnown = false; }

}  // namespace tamsek::host
