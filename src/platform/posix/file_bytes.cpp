// Bytes of an existing file, for the test before a page replaces it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

int ReadFileBytes(const char* dosPath, bool fromEnd, char* out, int room) {
  char path[4096];
  struct stat st;
  SeenPath seen;
  if (!ToHostPath(dosPath, path, sizeof path, nullptr, &seen) || StatSeen(path, seen, st) != 0 ||
      !S_ISREG(st.st_mode)) {
    return kNoRegularFile;
  }
  // Non-blocking, in case it has become a FIFO since.
  const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kUnreadableFile;
  off_t at = 0;
  if (fromEnd && fstat(fd, &st) == 0 && st.st_size > room) at = st.st_size - room;
  int n = 0;
  while (n < room) {
    const ssize_t got = pread(fd, out + n, static_cast<std::size_t>(room - n), at + n);
    if (got < 0) {
      close(fd);
      return kUnreadableFile;
    }
    if (got == 0) break;
    n += static_cast<int>(got);
  }
  close(fd);
  return n;
}

}  // namespace tamsek::host
