// The records of the directory last looked up in by a pass over it, as the
// kernel gave them (directory_reader.h), kept under the rule of
// directory_stamp.h, so a lookup there reads the directory no more: one of
// the same job passes over them, one of a later job indexes them
// (name_index.h).
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/posix/directory_stamp.h"

namespace tamsek::host {

// Where a pass over a directory for one lookup keeps the records it reads,
// and what it kept: `used` bytes, read under `stamp` (taken before), all of
// the directory when complete, by the lookup `job` (host_path.h).
struct PassRoom {
  unsigned char* bytes;
  std::size_t room;
};
PassRoom KeepingRoom();
void KeepPass(const struct stat& st, const DirectoryStamp& stamp, std::size_t used, bool complete, unsigned job);

struct KeptPass {
  DirectoryStamp stamp;
  bool complete = false;  // every record is here
  std::size_t used = 0;
  const unsigned char* records = nullptr;
  unsigned job = 0;
};
// The last pass when it was over the directory st describes (whether or
// not it still holds); false when there was none, or it was over another
// directory, or it was given up.
bool PassOver(const struct stat& st, KeptPass& pass);
// Too large to index: the next lookup there makes a pass again.
void GiveUpPass();

// Whether a pass was kept (and not given up since), and whether it holds
// as far as its stamp goes.
bool AnyPassKept();
bool PassSettled();
// The pass holds, complete, for the directory st describes.
bool PassHoldsAll(const struct stat& st);

// The program gave its directory (st: after the change) a new name: its
// record is added and the directory's new time taken as known; the pass
// holds no more when the record does not fit.
void AddOwnName(const struct stat& st, const char* name, std::size_t n);
// The pass holds no more (a change it does not follow).
void UnsettlePass();

}  // namespace tamsek::host
