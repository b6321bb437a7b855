#include "platform/posix/page_target.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamsek::host {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows on one lookup

}  // namespace

bool FindPageTarget(const char* path, char* out, std::size_t room, PageTarget& target) {
  const std::size_t n = std::strlen(path);
  if (n >= room) return false;
  std::memcpy(out, path, n + 1);
  for (int links = 0;; ++links) {
    if (lstat(out, &target.st) != 0) {
      target.exists = false;
      return errno == ENOENT;  // a new page; any other error keeps it from being opened
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.exists = true;
      return true;
    }
    if (links == kMaxLinks) return false;
    char link[4096];
    const ssize_t len = readlink(out, link, sizeof link - 1);
    if (len <= 0) return false;
    link[len] = '\0';
    if (link[0] == '/') {
      if (static_cast<std::size_t>(len) >= room) return false;
      std::memcpy(out, link, static_cast<std::size_t>(len) + 1);
      continue;
    }
    // Relative to the directory that holds the link.
    const char* slash = std::strrchr(out, '/');
    const std::size_t dirLen = slash != nullptr ? static_cast<std::size_t>(slash - out + 1) : 0;
    if (dirLen + static_cast<std::size_t>(len) >= room) return false;
    std::memcpy(out + dirLen, link, static_cast<std::size_t>(len) + 1);
  }
}

}  // namespace tamsek::host
