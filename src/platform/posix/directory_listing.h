// What the adapter keeps of directories between calls, under one rule for
// when it still holds: the listing of the directory searched last (the
// browser searches one directory three times per scan and opens its files
// by their DOS names), and the answers of the last few name lookups (a
// conversion looks up its page name more than once, and every file of a
// scan is named through the directories above it).
//
// Something kept holds while the directory has the device, inode and
// modification time it had when it was read, provided that time was
// already two seconds old then (so a later change shows as a later time on
// any file system); a directory changed in the moments before it was read
// is trusted for one second only. ForgetDirectoryListing drops everything
// at once, for the program's own changes.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

namespace tamsek::host {

struct ListedName {
  std::uint32_t text;         // offset in Listing::text: the host name, NUL, its Shift-JIS form, NUL
  std::uint16_t hostStemLen;  // bytes of the host name before its last '.'
  std::uint8_t flags;
  char dosName[13];  // 8.3, capitals: the name itself, or its alias; "." and ".." as they are
};

inline constexpr std::uint8_t kListedShown = 1;  // the one of its DOS name the search returns
inline constexpr std::uint8_t kListedAlias = 2;  // a long name under its alias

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
// hostName nullptr: the name is not there.
void RememberLookup(const struct stat& dir, const char* sjis, const char* hostName);

// After the program itself changed a directory, whose time stamp may not
// have moved on.
void ForgetDirectoryListing();

}  // namespace tamsek::host
