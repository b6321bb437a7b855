// The listing of the directory searched last, kept between calls under the
// rule of directory_stamp.h: the browser searches one directory three
// times per scan and opens its files by their DOS names. Each name under
// its DOS name: an 8.3 name as it is, a long name under its alias
// (dos_aliases.h).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "platform/posix/directory_stamp.h"

namespace tamsek::host {

struct ListedName {
  std::uint32_t text;         // offset in Listing::text: the host name, NUL, its Shift-JIS form, NUL
  std::uint16_t hostStemLen;  // bytes of the host name before its last '.'
  std::uint8_t flags;
  char dosName[13];  // 8.3, capitals: the name itself, or its alias; "." and ".." as they are
};

inline constexpr std::uint8_t kListedShown = 1;      // the one of its DOS name the search returns
inline constexpr std::uint8_t kListedAlias = 2;      // a long name under its alias
inline constexpr std::uint8_t kLowerSpelled = 0x80;  // the program's own (small-letter) spelling opens it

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

// The kept listings hold no more (a change they do not follow).
void UnsettleListings();

}  // namespace tamsek::host
