// One write loop for every file descriptor the program writes: it goes on
// after a signal interrupts it and after a partial write. Async-signal-safe.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tamsek::host {

// False at the first write that fails.
inline bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace tamsek::host
