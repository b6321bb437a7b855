// A page's unfinished file beside it, ".NAME.tamsek-XXXXXX": while it is
// written where the file system offers no unnamed files, or for the instant
// between naming a complete unnamed file and putting it in place. An end
// signal takes it away; only SIGKILL can leave it.
#pragma once

#include <cstddef>

namespace tamsek::host {

// The unfinished name for finalPath (ending in "XXXXXX"): NAME is cut, at a
// character's end, so that the name is never longer than the longest name
// a directory takes (255 bytes), and the path fits room.
bool UnfinishedName(const char* finalPath, char* out, std::size_t room);

// A new file of the unfinished name (the X's made unique), armed: an end
// signal removes it. The descriptor, or -1.
int CreateUnfinished(char* tempPath);

// The armed file takes the place of finalPath; false when that failed or a
// signal took the file first. Disarms either way.
bool PutUnfinishedInPlace(const char* tempPath, const char* finalPath);

// The complete unnamed file `fd` replaces finalPath: it gets the unfinished
// name (the X's made unique) and is renamed over the page, both while the
// end signals are held back, so no signal but SIGKILL can come between.
bool ReplaceWithUnnamed(int fd, char* tempPath, const char* finalPath);

// The armed file, if any, removed and disarmed.
void RemoveUnfinished();

// The name under /proc/self/fd that names the open file fd, for linkat.
struct ProcPath {
  char path[32];
};
ProcPath ProcPathOf(int fd);

}  // namespace tamsek::host
