// Where a page written under a host path really goes: the file a chain of
// symbolic links ends at, as a shell's `>` would write it.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/posix/host_path.h"

namespace tamsek::host {

struct PageTarget {
  bool exists = false;
  struct stat st {};  // when it exists
};

// Follows the links that `path` (a host path) ends in, into out. A link
// whose target is missing names that target, which the write then creates;
// a loop of links, a directory on the way that cannot be looked in, or a
// link of another user in a directory anyone may write to, is false. The
// path itself is not touched. seen, when given, is what the look-up of
// `path` learnt of it, which stands for its first lstat.
bool FindPageTarget(const char* path, char* out, std::size_t room, PageTarget& target, const SeenPath* seen = nullptr);

}  // namespace tamsek::host
