#include "platform/posix/directory_listing.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/dos_name.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/dos_aliases.h"
#include "platform/posix/host_name.h"

namespace tamsek::host {

namespace {

// Room for a quarter of a million names. It all starts as zero bytes, so
// none of it costs anything until a directory of that size is listed.
constexpr int kMaxNames = kMaxListedNames;
constexpr std::size_t kTextRoom = std::size_t{16} << 20;

// One directory's names, sorted for the search and for lookups by DOS name.
struct Slot {
  DirectoryStamp stamp;
  bool root = false;
  unsigned lastUse = 0;
  int count = 0;
  std::size_t used = 0;
  Listing listing{};
  ListedName names[kMaxNames]{};
  char text[kTextRoom]{};
};

// Two listings: an open search reads one of them (the browser's directory)
// while a lookup may need another (the aliases of the directory above it),
// and a listing a search reads is never replaced under it.
constexpr int kSlots = 2;
// constinit, and every array value-initialised: the tables are zero bytes
// from the start, with no start-up code writing (and so faulting in) a page
// of each.
constinit Slot gSlots[kSlots];
constinit std::uint32_t gLongNames[kMaxNames]{};  // the long names of a reading, while it gives aliases
Slot* gReading = &gSlots[0];                      // the one Read fills
const Listing* gPinned = nullptr;
unsigned gUseClock = 0;
bool gEverRead = false;

int DotRank(const char* dosName) {
  if (dosName[0] != '.') return 2;
  return dosName[1] == '\0' ? 0 : 1;
}

bool DosOrder(const ListedName& a, const ListedName& b) {
  const int ra = DotRank(a.dosName);
  const int rb = DotRank(b.dosName);
  if (ra != rb) return ra < rb;
  const int byDos = std::strcmp(a.dosName, b.dosName);
  if (byDos != 0) return byDos < 0;
  return std::strcmp(gReading->text + a.text, gReading->text + b.text) < 0;
}

// Of the names that DOS sees as one (memo.txt, Memo.txt; 〜.txt, ～.txt),
// the search returns the one the program's own spelling opens, else the
// first in byte order, as a lookup by that name decides.
void MarkShown() {
  ListedName* names = gReading->names;
  for (int i = 0; i < gReading->count;) {
    int end = i + 1;
    while (end < gReading->count && std::strcmp(names[end].dosName, names[i].dosName) == 0) ++end;
    int shown = i;
    for (int j = i; j < end; ++j) {
      if ((names[j].flags & kLowerSpelled) != 0) {
        shown = j;
        break;
      }
    }
    names[shown].flags |= kListedShown;
    i = end;
  }
}

bool Hidden(const char* name, std::size_t n) {
  if (name[0] == '.') return true;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool Read(int fd, const struct stat& st, bool root) {
  gEverRead = true;
  gReading->stamp = DirectoryStamp{};
  const DirectoryStamp stamp = StampDirectory(st);
  gReading->root = root;
  gReading->count = 0;
  gReading->used = 0;
  int longCount = 0;
  DirectoryReader reader(fd);
  DirectoryReader::Entry entry;
  bool any = false;
  bool complete = true;
  while (reader.Next(entry)) {
    if (gReading->count == kMaxNames) {
      complete = false;
      break;
    }
    any = true;
    const char* host = entry.name;
    const std::size_t hostLen = std::strlen(host);
    const bool dots = std::strcmp(host, ".") == 0 || std::strcmp(host, "..") == 0;
    char sjis[kHostNameRoom];
    if (dots) {
      if (root) continue;  // DOS has none in a root directory
      std::memcpy(sjis, host, hostLen + 1);
    } else if (Hidden(host, hostLen) || !HostNameToSjis(host, hostLen, sjis, sizeof sjis)) {
      continue;
    }
    const std::size_t sjisLen = std::strlen(sjis);
    if (gReading->used + hostLen + sjisLen + 2 > kTextRoom) {
      complete = false;
      break;
    }
    ListedName& name = gReading->names[gReading->count];
    name.text = static_cast<std::uint32_t>(gReading->used);
    std::memcpy(gReading->text + gReading->used, host, hostLen + 1);
    std::memcpy(gReading->text + gReading->used + hostLen + 1, sjis, sjisLen + 1);
    gReading->used += hostLen + sjisLen + 2;
    name.hostStemLen = static_cast<std::uint16_t>(StemLength(host, hostLen));
    name.flags = 0;
    name.dosName[0] = '\0';
    if (dots || ValidShortName(sjis)) {
      std::memcpy(name.dosName, sjis, sjisLen + 1);
      ToCapitals(name.dosName);
      if (dots || LowerSpelled(host, hostLen, sjis)) name.flags = kLowerSpelled;
    } else {
      // A long name whose extension DOS could not hold (page.html,
      // notes.markdown) gets no alias: "*.htm" must not find it.
      const std::size_t stemLen = StemLength(sjis, sjisLen);
      if (stemLen < sjisLen && !IsShortPart(sjis + stemLen + 1, sjisLen - stemLen - 1, 3)) continue;
      gLongNames[longCount++] = static_cast<std::uint32_t>(gReading->count);
    }
    ++gReading->count;
  }
  if (!any) return false;

  GiveAliases(gReading->names, gReading->count, gReading->text, gLongNames, longCount);

  // Names left without a DOS name go.
  int kept = 0;
  for (int i = 0; i < gReading->count; ++i) {
    if (gReading->names[i].dosName[0] != '\0') gReading->names[kept++] = gReading->names[i];
  }
  gReading->count = kept;
  std::sort(gReading->names, gReading->names + gReading->count, DosOrder);
  MarkShown();
  gReading->stamp = stamp;
  gReading->listing = Listing{complete, gReading->count, gReading->names, gReading->text};
  return true;
}

}  // namespace

const Listing* HeldListing(const struct stat& st) {
  if (!gEverRead) return nullptr;
  for (Slot& slot : gSlots) {
    if (Holds(slot.stamp, st)) {
      slot.lastUse = ++gUseClock;
      return &slot.listing;
    }
  }
  return nullptr;
}

const Listing* ListDirectory(int fd, const struct stat& st, bool root) {
  Slot* oldest = nullptr;
  for (Slot& slot : gSlots) {
    if (Holds(slot.stamp, st) && slot.root == root) {
      slot.lastUse = ++gUseClock;
      return &slot.listing;
    }
    if (&slot.listing != gPinned && (oldest == nullptr || slot.lastUse < oldest->lastUse)) oldest = &slot;
  }
  gReading = oldest;
  if (!Read(fd, st, root)) return nullptr;
  oldest->lastUse = ++gUseClock;
  return &oldest->listing;
}

void PinListing(const Listing* listing) { gPinned = listing; }

const ListedName* FindListed(const Listing& listing, const char* dosName) {
  const ListedName* end = listing.names + listing.count;
  const ListedName* at = std::lower_bound(listing.names, end, dosName, [](const ListedName& a, const char* key) {
    const int ra = DotRank(a.dosName);
    const int rk = DotRank(key);
    return ra != rk ? ra < rk : std::strcmp(a.dosName, key) < 0;
  });
  return at != end && std::strcmp(at->dosName, dosName) == 0 ? at : nullptr;
}

const ListedName* FindAliasStem(const Listing& listing, const char* stem, std::size_t n) {
  char key[13];
  if (n == 0 || n > 8) return nullptr;
  std::memcpy(key, stem, n);
  key[n] = '\0';
  const ListedName* end = listing.names + listing.count;
  const ListedName* at = std::lower_bound(listing.names, end, key, [](const ListedName& a, const char* k) {
    return DotRank(a.dosName) < 2 || std::strcmp(a.dosName, k) < 0;
  });
  for (; at != end && std::strncmp(at->dosName, key, n) == 0; ++at) {
    if ((at->flags & kListedAlias) != 0 && (at->dosName[n] == '.' || at->dosName[n] == '\0')) return at;
  }
  return nullptr;
}

void UnsettleListings() {
  // A conversion that never needed a listing should not touch its pages to
  // say so.
  if (!gEverRead) return;
  for (Slot& slot : gSlots) slot.stamp.settled = false;
}

}  // namespace tamsek::host
