// The one rule for when something the adapter keeps of a directory (its
// listing, the index of its names, the records of a pass over it, the
// answers of lookups in it) still holds.
//
// Something kept holds while the directory has the device, inode and
// modification time it had when it was read, provided that time was
// settled when the reading began: the clock had already moved past it, so
// any change after it carries a later time (time stamps in whole seconds
// must be two seconds old, for file systems that keep two), or it is the
// time the program's own last change gave the directory. What was read
// from a directory changed in that very moment by another program serves
// only the call that read it.
//
// The program's own change keeps the names held (own_change.h): the name
// is added in place and the directory's new time taken as known, provided
// the directory was as kept right before. What another program changes
// there in the same tick of the clock, after that change, goes unseen until
// the directory changes again.
#pragma once

#include <sys/stat.h>

namespace tamsek::host {

// A directory as it was when a reading of it began.
struct DirectoryStamp {
  bool settled = false;  // kept things hold (see above); false also when nothing was read
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
};

// Taken before a directory is read, from its stat.
DirectoryStamp StampDirectory(const struct stat& st);

// Whether what was read under the stamp holds for the directory st
// describes now.
bool Holds(const DirectoryStamp& stamp, const struct stat& st);

// The time the program's own change gave the directory st describes (its
// stat after the change), settled from now on; forgotten by the next call
// or by ForgetOwnTime.
void NoteOwnTime(const struct stat& st);
void ForgetOwnTime();

}  // namespace tamsek::host
