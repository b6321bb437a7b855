// DOS paths onto the host. The drive gives the start (working_directory.h);
// '\' (a single byte, not the second byte of a two-byte character) and '/'
// separate names; each name goes from Shift-JIS to UTF-8 and is found
// without regard to ASCII letter case and under any Unicode form of its
// Shift-JIS characters: the exact name first, then the first in byte order
// of the names that match, then (for an alias such as NEWSLE~1.TXT) the
// long name it stands for. A name that is not there is kept as spelled, so
// a new file takes the name the program gave it. ".." never climbs above
// the root of a drive: such a path is refused.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace tamsek::host {

// What the look-up learnt of the host path it gave, where it took an lstat
// of exactly that path: whether it is there, and its lstat or the error.
// A caller about to ask the same takes that instead.
struct SeenPath {
  bool known = false;
  bool exists = false;
  int error = 0;
  struct stat st {};
};

// False when the path has a drive that does not exist, climbs above its
// drive's root, does not convert, or does not fit. driveRoot, when given:
// whether the path names the root directory of its drive. seen, when
// given: what the look-up learnt of the result.
bool ToHostPath(const char* dosPath, char* out, std::size_t room, bool* driveRoot = nullptr, SeenPath* seen = nullptr);

// While lookups are held (one job: see host.h), a DOS path looked up again
// gives what it gave the first time, with what was learnt of it, and takes
// no call to the system. The program's own write of a file ends that.
void ForgetHeldLookups();

// The stat of a host path that ToHostPath gave with `seen`: the lstat it
// took where that was not of a symbolic link, a stat otherwise.
int StatSeen(const char* path, const SeenPath& seen, struct stat& st);

}  // namespace tamsek::host
