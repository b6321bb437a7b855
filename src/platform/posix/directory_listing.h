// What the adapter keeps of directories between calls, under one rule for
// when it still holds: the listing of the directory searched last (the
// browser searches one directory three times per scan and opens its files
// by their DOS names), the answers of the last few name lookups (a
// conversion looks up its page name more than once, and every file of a
// scan is named through the directories above it), and the names of a
// directory looked up in again and again (a run of many jobs there) by
// their Shift-JIS form.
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
// The program's own change keeps the names held: the name is added in
// place and the directory's new time taken as known, provided the
// directory was as kept right before. What another program changes there
// in the same tick of the clock, after that change, goes unseen until the
// directory changes again.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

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

struct ListedName {
  std::uint32_t text;         // offset in Listing::text: the host name, NUL, its Shift-JIS form, NUL
  std::uint16_t hostStemLen;  // bytes of the host name before its last '.'
  std::uint8_t flags;
  char dosName[13];  // 8.3, capitals: the name itself, or its alias; "." and ".." as they are
};

inline constexpr std::uint8_t kListedShown = 1;  // the one of its DOS name the search returns
inline constexpr std::uint8_t kListedAlias = 2;  // a long name under its alias

// The most names a listing holds; a larger directory is listed with the
// first that fit.
inline constexpr int kMaxListedNames = 1 << 18;

// Sorted by DOS name ("." and ".." first), then by host name.
struct Listing {
  bool complete;  // false when the directory held more than the listing has room for
  int count;
  const ListedName* names;
  const char* text;
  const char* HostName(const ListedName& name) const { return text + name.text; }
};

// The listing of the directory open on fd (st from fstat), read now unless
// the one kept holds it; a root directory has no "." and "..". Names that
// are hidden from DOS are not in it: a leading '.', control bytes, or no
// Shift-JIS form that stands for the same characters. nullptr when the
// directory cannot be read.
const Listing* ListDirectory(int fd, const struct stat& st, bool root);

// The listing an open search reads (nullptr: none): no reading replaces it.
void PinListing(const Listing* listing);

// The kept listing of the directory st describes, when it still holds.
const Listing* HeldListing(const struct stat& st);

// The first entry of a DOS name (capitals), or nullptr.
const ListedName* FindListed(const Listing& listing, const char* dosName);

// An entry listed under an alias whose part before the '.' is the n bytes
// of `stem` ("NEWSLE~1"), or nullptr.
const ListedName* FindAliasStem(const Listing& listing, const char* stem, std::size_t n);

// The remembered answer for the Shift-JIS name in the directory st
// describes: true when there is one, with *found and the host name (room
// kHostNameRoom) when the name was there.
bool RecallLookup(const struct stat& dir, const char* sjis, bool& found, char* hostName);
// hostName nullptr: the name is not there. stamp: taken before the lookup.
void RememberLookup(const DirectoryStamp& stamp, const char* sjis, const char* hostName);

// The answer of the names kept of the directory st describes (`dir`, for
// reading it) for the Shift-JIS name of n bytes: true when there is one,
// with *found and the host name (room kHostNameRoom) of the first in byte
// order whose Shift-JIS form is the name but for ASCII case. The first
// lookup in a directory gives no answer (one pass over it is cheaper than
// an index of its names); a second one there indexes the records the pass
// kept.
bool IndexedLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, bool& found, char* host);

// Where a pass over a directory for one lookup keeps the records it reads,
// and what it kept: `used` bytes, read under `stamp` (taken before), all of
// the directory when complete. A second lookup there needs no reading then.
struct PassRoom {
  unsigned char* bytes;
  std::size_t room;
};
PassRoom KeepingRoom();
void KeepPass(const struct stat& st, const DirectoryStamp& stamp, std::size_t used, bool complete);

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
