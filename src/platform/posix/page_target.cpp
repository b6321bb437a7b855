#include "platform/posix/page_target.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamsek::host {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows on one lookup

// A link that someone else put in a directory anyone may write to (such as
// /tmp) is not followed, as the kernel's protected_symlinks rule has it:
// it could point the page at any file of the user's.
bool MayFollow(const char* linkPath, std::size_t dirLen, const struct stat& link) {
  char dir[4096];
  if (dirLen == 0) {
    dir[0] = '.';
    dirLen = 1;
  } else {
    std::memcpy(dir, linkPath, dirLen);
  }
  dir[dirLen] = '\0';
  struct stat st;
  if (stat(dir, &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == st.st_uid || link.st_uid == geteuid();
}

}  // namespace

bool FindPageTarget(const char* path, char* out, std::size_t room, PageTarget& target, const SeenPath* seen) {
  const std::size_t n = std::strlen(path);
  if (n >= room) return false;
  std::memcpy(out, path, n + 1);
  // The first lstat, where the look-up took it of this very path.
  const auto statFirst = [&] {
    if (!seen->exists) {
      errno = seen->error;
      return -1;
    }
    target.st = seen->st;
    return 0;
  };
  for (int links = 0;; ++links) {
    if ((links == 0 && seen != nullptr && seen->known && *path != '\0' ? statFirst() : lstat(out, &target.st)) != 0) {
      target.exists = false;
      return errno == ENOENT;  // a new page; any other error keeps it from being opened
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.exists = true;
      return true;
    }
    if (links == kMaxLinks) return false;
    const char* slash = std::strrchr(out, '/');
    const std::size_t dirLen = slash != nullptr ? static_cast<std::size_t>(slash - out + 1) : 0;
    if (!MayFollow(out, dirLen, target.st)) return false;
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
    if (dirLen + static_cast<std::size_t>(len) >= room) return false;
    std::memcpy(out + dirLen, link, static_cast<std::size_t>(len) + 1);
  }
}

}  // namespace tamsek::host
