// The names a walk through a tree of sources needs from the host: how a
// file is spelled on disk, whether a name is a symbolic link, and the names
// the search cannot show.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/host.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/host_name.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

bool IsDotName(const char* name) {
  return name[0] == '\0' || (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')));
}

bool EndsInTxt(const char* name, std::size_t n) {
  return n > 4 && name[n - 4] == '.' && EqualFolded(name + n - 3, "txt", 3);
}

}  // namespace

bool HostSpelling(const char* dosPath, char* out, int room) {
  char path[4096];
  if (room <= 0 || !ToHostPath(dosPath, path, sizeof path)) return false;
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  char real[PATH_MAX];
  if (IsDotName(base)) {
    // "." or ".." (or a path that ends in '/'): the directory's own name.
    if (realpath(path[0] != '\0' ? path : ".", real) == nullptr) return false;
    slash = std::strrchr(real, '/');
    base = slash != nullptr ? slash + 1 : real;
  }
  if (*base == '\0') {
    out[0] = '\0';
    return true;
  }
  return HostNameToSjis(base, std::strlen(base), out, static_cast<std::size_t>(room));
}

bool IsLink(const char* dosPath) {
  char path[4096];
  struct stat st;
  return ToHostPath(dosPath, path, sizeof path) && lstat(path[0] != '\0' ? path : ".", &st) == 0 && S_ISLNK(st.st_mode);
}

void TellNamesWithoutDosForm(const char* dosDirectory, void (*tell)(const char* hostName, std::size_t n)) {
  char path[4096];
  if (!ToHostPath(dosDirectory, path, sizeof path)) return;
  const int fd = open(path[0] != '\0' ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DirectoryReader reader(fd);
  DirectoryReader::Entry entry;
  while (reader.Next(entry)) {
    const char* name = entry.name;
    if (name[0] == '.') continue;
    const std::size_t n = std::strlen(name);
    char sjis[kHostNameRoom];
    if (HostNameToSjis(name, n, sjis, sizeof sjis)) continue;
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) || (EndsInTxt(name, n) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))) tell(name, n);
  }
  close(fd);
}

}  // namespace tamsek::host
