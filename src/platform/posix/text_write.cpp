// Text-mode writing (LF as CR LF) that never leaves half a page: a regular
// file is written as an unnamed file in the page's directory and given its
// name only when complete; where the file system offers no unnamed files,
// as a new file beside it that is renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/posix/host_path.h"
#include "platform/posix/own_change.h"
#include "platform/posix/page_target.h"
#include "platform/posix/unfinished_page.h"
#include "platform/posix/write_all.h"
#include "platform/text_mode.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// Zero bytes read as closed.
struct Writer {
  bool open = false;
  bool direct = false;    // a device or FIFO, written in place
  bool unnamed = false;   // no name until FinishText
  bool replaces = false;  // a page is there now
  // tempPath names a file beside the page. The name is only made where it
  // is needed: a new page as an unnamed file never touches its memory.
  bool unfinished = false;
  int handle = -1;
  // The text first, next to the fields above: a page fills the pages of
  // memory the text starts in, and the paths use the start of theirs.
  TextOutput text;
  char finalPath[4096];
  char tempPath[4096];  // the unfinished name beside the page
};

bool Flush(Writer& writer) { return FlushTextMode(writer.text, writer.handle, WriteAll); }

// A name whose last character is a '\\' or '/' names a directory, which a
// page cannot be (a '\\' may also be the second byte of a character).
bool EndsInSeparator(const char* dosPath) {
  bool separator = false;
  for (const char* p = dosPath; *p != '\0';) {
    if (IsTwoByteChar(p)) {
      separator = false;
      p += 2;
      continue;
    }
    separator = *p == '\\' || *p == '/';
    ++p;
  }
  return separator;
}

// Whether names can be given to unnamed files here: they are named through
// /proc/self/fd. Asked once.
bool CanNameUnnamedFiles() {
  static int known = 0;  // 0 not yet asked, 1 yes, 2 no
  if (known == 0) known = access("/proc/self/fd", X_OK) == 0 ? 1 : 2;
  return known == 1;
}

// An unnamed file in the directory of path, or -1 where the file system or
// the kernel offers none (or the directory cannot take it).
int OpenUnnamed(const char* path, mode_t mode) {
#ifdef O_TMPFILE
  if (!CanNameUnnamedFiles()) return -1;
  const char* slash = std::strrchr(path, '/');
  char dir[4096];
  if (slash == nullptr) {
    std::strcpy(dir, ".");
  } else {
    const std::size_t n = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    std::memcpy(dir, path, n);
    dir[n] = '\0';
  }
  return open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)path;
  (void)mode;
  return -1;
#endif
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A replaced page keeps its owner and group where the process may give
// them (root; or the group alone, to a member of it), and its permission
// bits (set after the owner, which may clear set-user-ID bits).
void TakeOver(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  fchmod(fd, old.st_mode & 07777);
}

// SameFile where the first path is stat'd again: out of line, so that the
// second room is on the stack only on this way.
[[gnu::noinline]] bool SameAsSpelled(const char* pathA, const SeenPath& seenA, const char* dosPathB) {
  char b[PATH_MAX];
  struct stat sa;
  struct stat sb;
  SeenPath seenB;
  return ToHostPath(dosPathB, b, sizeof b, nullptr, &seenB) && StatSeen(b, seenB, sb) == 0 &&
         StatSeen(pathA, seenA, sa) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

namespace {
// The page's directory refused the new file that was to replace it.
bool gReplaceRefused = false;
}  // namespace

bool OpenTextWrite(const char* dosPath, TextWriter& room) {
  Writer& writer = StartState<Writer>(room);
  gReplaceRefused = false;
  if (EndsInSeparator(dosPath)) {
    errno = EISDIR;
    return false;
  }
  char path[sizeof writer.finalPath];
  SeenPath seen;
  if (!ToHostPath(dosPath, path, sizeof path, nullptr, &seen)) {
    errno = ENOENT;
    return false;
  }
  // Through symbolic links the page goes where they point, also when that
  // file is not there yet.
  PageTarget target;
  if (!FindPageTarget(path, writer.finalPath, sizeof writer.finalPath, target, &seen)) return false;
  const struct stat& st = target.st;

  if (target.exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (target.exists && !S_ISREG(st.st_mode)) {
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
  // A page the user may not write stays as it is, as it would if it were
  // opened for writing; the new file beside it must not get round that.
  if (target.exists && faccessat(AT_FDCWD, writer.finalPath, W_OK, AT_EACCESS) != 0) return false;

  // No one can open an unnamed file of a new page: it is made as any new
  // file is, 0666 less the umask, at once. One that replaces a page takes
  // the old one's owner and then its mode (the owner may clear set-user-ID
  // bits); the unfinished file beside a page is made private and given the
  // page's mode once made.
  int fd = OpenUnnamed(writer.finalPath, target.exists ? 0600 : 0666);
  writer.unnamed = fd >= 0;
  if (!writer.unnamed) {
    if (!UnfinishedName(writer.finalPath, writer.tempPath, sizeof writer.tempPath)) {
      errno = ENAMETOOLONG;
      return false;
    }
    fd = CreateUnfinished(writer.tempPath);
    if (fd < 0) {
      gReplaceRefused = target.exists && (errno == EACCES || errno == EPERM);
      return false;
    }
    writer.unfinished = true;
    ForgetDirectoryListing();
  }
  if (target.exists) {
    TakeOver(fd, st);
  } else if (!writer.unnamed) {
    fchmod(fd, NewFileMode());
  }
  writer.open = true;
  writer.replaces = target.exists;
  writer.handle = fd;
  return true;
}

bool OpenStandardOutput(TextWriter& room) {
  Writer& writer = StartState<Writer>(room);
  writer.handle = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  writer.open = writer.handle >= 0;
  writer.direct = true;
  return writer.open;
}

bool ReplaceRefusedByDirectory() { return gReplaceRefused; }

const char* FailureReason() {
  const char* reason = strerrordesc_np(errno);
  return reason != nullptr ? reason : "Unknown error";
}

bool WriteText(TextWriter& room, const char* src, int n) {
  Writer& writer = StateOf<Writer>(room);
  if (!writer.open) return false;
  return WriteTextMode(writer.text, writer.handle, WriteAll, src, n);
}

bool FinishText(TextWriter& room) {
  ForgetHeldLookups();  // the page's name is about to stand for another file
  Writer& writer = StateOf<Writer>(room);
  if (!writer.open) return false;
  writer.open = false;
  const bool flushed = Flush(writer);
  if (writer.direct) {
    close(writer.handle);
    return flushed;
  }
  const OwnChange change = BeforeOwnChange(writer.finalPath);
  bool done = false;
  if (writer.unnamed) {
    // A new page is named at once, which also fails if one came meanwhile;
    // an existing one is replaced through the unfinished name.
    if (flushed && !writer.replaces) {
      done = linkat(AT_FDCWD, ProcPathOf(writer.handle).path, AT_FDCWD, writer.finalPath, AT_SYMLINK_FOLLOW) == 0;
      if (!done && errno == EEXIST) writer.replaces = true;
    }
    if (flushed && writer.replaces) {
      if (UnfinishedName(writer.finalPath, writer.tempPath, sizeof writer.tempPath)) {
        done = ReplaceWithUnnamed(writer.handle, writer.tempPath, writer.finalPath);
      } else {
        errno = ENAMETOOLONG;
      }
    }
    if (close(writer.handle) != 0) done = false;  // the name may stand already: the write has failed all the same
  } else {
    const bool closed = close(writer.handle) == 0;
    done = flushed && closed && PutUnfinishedInPlace(writer.tempPath, writer.finalPath);
    if (done) writer.unfinished = false;
  }
  writer.handle = -1;
  AfterOwnChange(change, writer.finalPath, done);
  return done;
}

void AbandonText(TextWriter& room) {
  ForgetHeldLookups();
  Writer& writer = StateOf<Writer>(room);
  if (writer.open && writer.handle >= 0) close(writer.handle);
  writer.open = false;
  writer.handle = -1;
  if (!writer.unnamed && writer.unfinished) RemoveUnfinished();
  writer.unfinished = false;
}

bool SameFile(const char* dosPathA, const char* dosPathB) {
  char path[PATH_MAX];
  SeenPath seenA;
  if (!ToHostPath(dosPathA, path, sizeof path, nullptr, &seenA)) return false;
  // Mostly the look-up's lstat of the first is its stat, and the room takes
  // the second; a link is asked for again, after the second (most often a
  // page not written yet, which ends it at once).
  if (seenA.known && !(seenA.exists && S_ISLNK(seenA.st.st_mode))) {
    struct stat sa;
    struct stat sb;
    SeenPath seenB;
    return StatSeen(path, seenA, sa) == 0 && ToHostPath(dosPathB, path, sizeof path, nullptr, &seenB) &&
           StatSeen(path, seenB, sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return SameAsSpelled(path, seenA, dosPathB);
}

}  // namespace tamsek::host
