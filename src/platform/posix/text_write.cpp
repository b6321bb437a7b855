// Text-mode writing (LF as CR LF) that never leaves half a page: a regular
// file is written as a new file beside it and renamed over it when whole.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

bool WriteAll(int fd, const unsigned char* data, int n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, static_cast<std::size_t>(n));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<int>(w);
  }
  return true;
}

bool Flush(TextWriter& writer) {
  if (writer.failed) return false;
  if (!WriteAll(writer.handle, writer.buffer, writer.used)) writer.failed = true;
  writer.used = 0;
  return !writer.failed;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool OpenTextWrite(const char* dosPath, TextWriter& writer) {
  writer.handle = -1;
  writer.direct = false;
  writer.failed = false;
  writer.used = 0;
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
    writer.handle = fd;
    writer.direct = true;
    return true;
  }
  if (exists) {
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
  const int fd = mkostemp(writer.tempPath, O_CLOEXEC);
  if (fd < 0) {
    writer.tempPath[0] = '\0';
    return false;
  }
  fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
  writer.handle = fd;
  ForgetDirectoryListing();
  return true;
}

bool WriteText(TextWriter& writer, const char* src, int n) {
  constexpr int kRoom = static_cast<int>(sizeof writer.buffer);
  for (int i = 0; i < n; ++i) {
    if (writer.used + 2 > kRoom && !Flush(writer)) return false;
    if (src[i] == '\n') writer.buffer[writer.used++] = '\r';
    writer.buffer[writer.used++] = static_cast<unsigned char>(src[i]);
  }
  return !writer.failed;
}

bool FinishText(TextWriter& writer) {
  const bool flushed = Flush(writer);
  const bool closed = close(writer.handle) == 0;
  writer.handle = -1;
  if (writer.direct) return flushed;
  if (!flushed || !closed) return false;
  if (rename(writer.tempPath, writer.finalPath) != 0) return false;
  writer.tempPath[0] = '\0';
  return true;
}

void AbandonText(TextWriter& writer) {
  if (writer.handle >= 0) close(writer.handle);
  writer.handle = -1;
  if (writer.tempPath[0] != '\0') unlink(writer.tempPath);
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
