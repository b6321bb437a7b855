// The program's own changes to a directory, and the changes it cannot
// follow, as the adapter's caches of directories see them: the listings
// and remembered lookups are let go, the index of names and the kept pass
// follow the program's new name in place (directory_stamp.h).
#pragma once

namespace tamsek::host {

// Around the program giving a file the host path `path` (a new page, or
// one replaced).
struct OwnChange {
  // The directory's names were kept, and held right before.
  bool indexed = false;
  bool passed = false;
};
OwnChange BeforeOwnChange(const char* path);
// done: the file has the name now.
void AfterOwnChange(const OwnChange& change, const char* path, bool done);

// Nothing kept is trusted any more: after a change the program cannot
// follow (a name of its own for a moment).
void ForgetDirectoryListing();

}  // namespace tamsek::host
