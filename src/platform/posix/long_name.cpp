// The long name behind an alias: the host name the path leads to.
#include <sys/stat.h>

#include <cstring>

#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/posix/host_name.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

bool LongName(const char* dosPath, char* out, int room) {
  char path[4096];
  SeenPath seen;
  struct stat st;
  if (room <= 0 || !ToHostPath(dosPath, path, sizeof path, nullptr, &seen) || StatSeen(path, seen, st) != 0) {
    return false;
  }
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  return HostNameToSjis(base, std::strlen(base), out, static_cast<std::size_t>(room)) && NamedByAlias(dosPath, out);
}

}  // namespace tamsek::host
