#include "platform/posix/directory_listing.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/dos_name.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/encoding.h"
#include "platform/posix/host_name.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// ---- When something kept still holds -------------------------------------

timespec Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The time the program's own last change gave a directory, where
// gOwnTimeKnown says so: a conversion that changes nothing never reads the
// page it lies in.
struct OwnTime {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
};
OwnTime gOwnTime;
bool gOwnTimeKnown = false;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Holds(const DirectoryStamp& stamp, const struct stat& st) {
  return stamp.settled && stamp.dev == st.st_dev && stamp.ino == st.st_ino && stamp.mtime.tv_sec == st.st_mtim.tv_sec &&
         stamp.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// ---- The listing ---------------------------------------------------------

// Room for a quarter of a million names. It all starts as zero bytes, so
// none of it costs anything until a directory of that size is listed.
constexpr int kMaxNames = kMaxListedNames;
constexpr std::size_t kTextRoom = std::size_t{16} << 20;
constexpr int kTableSlots = 2 * kMaxNames;  // open addressing, never more than half full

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

// What a reading needs only while it gives aliases.
struct Scratch {
  std::uint32_t longNames[kMaxNames]{};
  // Alias stems in use (real 8.3 stems and aliases given), and the next
  // number to try for each alias prefix; keys are up to 8 bytes packed.
  std::uint64_t taken[kTableSlots]{};
  std::uint64_t prefixKeys[kTableSlots]{};
  std::uint32_t prefixNext[kTableSlots]{};
  unsigned slots = 0;  // in use of the tables this reading
};

// Two listings: an open search reads one of them (the browser's directory)
// while a lookup may need another (the aliases of the directory above it),
// and a listing a search reads is never replaced under it.
constexpr int kSlots = 2;
// constinit, and every array value-initialised: the tables are zero bytes
// from the start, with no start-up code writing (and so faulting in) a page
// of each.
constinit Slot gSlots[kSlots];
constinit Scratch gScratch;
Slot* gReading = &gSlots[0];  // the one Read fills
const Listing* gPinned = nullptr;
unsigned gUseClock = 0;
bool gEverRead = false;

constexpr std::uint8_t kLowerSpelled = 0x80;  // the program's own (small-letter) spelling opens it

const char* SjisOf(const ListedName& name) {
  const char* host = gReading->text + name.text;
  return host + std::strlen(host) + 1;
}

std::uint64_t Pack(const char* bytes, std::size_t n) {
  std::uint64_t key = 0;
  std::memcpy(&key, bytes, n < 8 ? n : 8);
  return key;
}

unsigned SlotOf(std::uint64_t key) {
  key ^= key >> 29;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 32;
  return static_cast<unsigned>(key) & (gScratch.slots - 1);
}

// Finds the slot of key in keys (or the empty slot where it goes).
unsigned Probe(const std::uint64_t* keys, std::uint64_t key) {
  unsigned slot = SlotOf(key);
  while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) & (gScratch.slots - 1);
  return slot;
}

bool Take(std::uint64_t stem) {
  const unsigned slot = Probe(gScratch.taken, stem);
  if (gScratch.taken[slot] == stem) return false;
  gScratch.taken[slot] = stem;
  return true;
}

bool IsTaken(std::uint64_t stem) { return gScratch.taken[Probe(gScratch.taken, stem)] == stem; }

std::size_t StemLength(const char* name, std::size_t n) {
  const void* dot = nullptr;
  for (std::size_t i = n; i > 1; --i) {
    if (name[i - 1] == '.') {
      dot = name + i - 1;
      break;
    }
  }
  return dot != nullptr ? static_cast<std::size_t>(static_cast<const char*>(dot) - name) : n;
}

// Up to `most` bytes of the characters of text that may stand in a short
// name, in capitals, never half a two-byte character. Returns the length.
std::size_t ShortChars(const char* text, std::size_t n, std::size_t most, char* out) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && IsTwoByteChar(text + i)) {
      if (len + 2 > most) break;
      out[len++] = text[i];
      out[len++] = text[i + 1];
      ++i;
    } else if (AllowedInShortName(static_cast<unsigned char>(text[i]))) {
      if (len + 1 > most) break;
      out[len++] = UpperAscii(text[i]);
    }
  }
  return len;
}

// The longest start of the prefix that leaves room for '~' and `digits`
// bytes in 8, cut between characters.
std::size_t CutPrefix(const char* prefix, std::size_t n, std::size_t digits) {
  const std::size_t most = 8 - 1 - digits;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t width = IsTwoByteChar(prefix + i) && i + 1 < n ? 2 : 1;
    if (i + width > most) break;
    i += width;
    keep = i;
  }
  return keep;
}

// Whether the small-letter spelling of `sjis` converts to `host` (below).
bool LowerSpelled(const char* host, std::size_t hostLen, const char* sjis);

// Gives every long name its alias: the stem's first short-name characters,
// '~' and the lowest number not yet taken for that start, then the first
// characters of the extension. Stems are numbered in byte order of their
// Shift-JIS form, so an unchanged directory always gets the same aliases;
// all names of one host stem share its alias stem (newsletter.txt and
// newsletter.htm are NEWSLE~1.TXT and NEWSLE~1.HTM).
void GiveAliases(int longCount) {
  std::uint32_t* first = gScratch.longNames;
  std::uint32_t* last = first + longCount;
  std::sort(first, last, [](std::uint32_t a, std::uint32_t b) {
    const ListedName& x = gReading->names[a];
    const ListedName& y = gReading->names[b];
    const char* xs = SjisOf(x);
    const char* ys = SjisOf(y);
    const std::size_t xl = StemLength(xs, std::strlen(xs));
    const std::size_t yl = StemLength(ys, std::strlen(ys));
    const int bySjis = std::memcmp(xs, ys, std::min(xl, yl));
    if (bySjis != 0) return bySjis < 0;
    if (xl != yl) return xl < yl;
    const char* xh = gReading->text + x.text;
    const char* yh = gReading->text + y.text;
    const int byHost = std::memcmp(xh, yh, std::min(x.hostStemLen, y.hostStemLen));
    if (byHost != 0) return byHost < 0;
    return x.hostStemLen < y.hostStemLen;
  });
  char alias[9] = {};
  std::size_t aliasLen = 0;
  const ListedName* stemOwner = nullptr;
  for (std::uint32_t* p = first; p != last; ++p) {
    ListedName& name = gReading->names[*p];
    const char* sjis = SjisOf(name);
    const std::size_t sjisLen = std::strlen(sjis);
    const std::size_t stemLen = StemLength(sjis, sjisLen);
    const bool sameStem =
        stemOwner != nullptr && stemOwner->hostStemLen == name.hostStemLen &&
        std::memcmp(gReading->text + stemOwner->text, gReading->text + name.text, name.hostStemLen) == 0;
    if (!sameStem) {
      stemOwner = &name;
      char prefix[8];
      const std::size_t prefixLen = ShortChars(sjis, stemLen, 6, prefix);
      const std::uint64_t key = Pack(prefix, prefixLen) | (std::uint64_t{prefixLen + 1} << 48);
      const unsigned slot = Probe(gScratch.prefixKeys, key);
      std::uint32_t number = gScratch.prefixKeys[slot] == key ? gScratch.prefixNext[slot] : 1;
      aliasLen = 0;
      for (; number < 10000000; ++number) {
        char digits[9];
        const int d = std::snprintf(digits, sizeof digits, "%u", number);
        const std::size_t keep = CutPrefix(prefix, prefixLen, static_cast<std::size_t>(d));
        std::memcpy(alias, prefix, keep);
        alias[keep] = '~';
        std::memcpy(alias + keep + 1, digits, static_cast<std::size_t>(d));
        aliasLen = keep + 1 + static_cast<std::size_t>(d);
        if (!IsTaken(Pack(alias, aliasLen))) break;
      }
      gScratch.prefixKeys[slot] = key;
      gScratch.prefixNext[slot] = number + 1;
      if (number >= 10000000) {
        aliasLen = 0;  // no number left: the name stays hidden
      } else {
        Take(Pack(alias, aliasLen));
      }
    }
    if (aliasLen == 0) continue;
    std::memcpy(name.dosName, alias, aliasLen);
    std::size_t len = aliasLen;
    if (stemLen < sjisLen) {
      char ext[4];
      const std::size_t extLen = ShortChars(sjis + stemLen + 1, sjisLen - stemLen - 1, 3, ext);
      if (extLen > 0) {
        name.dosName[len++] = '.';
        std::memcpy(name.dosName + len, ext, extLen);
        len += extLen;
      }
    }
    name.dosName[len] = '\0';
    // The program spells the extension in small letters: that long name is
    // the one the alias opens, as for an 8.3 name.
    const char* host = gReading->text + name.text;
    const bool lowerSpelled =
        LowerSpelled(host + name.hostStemLen, std::strlen(host + name.hostStemLen), sjis + stemLen);
    name.flags = static_cast<std::uint8_t>(kListedAlias | (lowerSpelled ? kLowerSpelled : 0));
  }
}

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

bool LowerSpelled(const char* host, std::size_t hostLen, const char* sjis) {
  char lowered[kHostNameRoom];
  const std::size_t n = std::strlen(sjis);
  std::memcpy(lowered, sjis, n + 1);
  for (char* p = lowered; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else {
      *p = LowerAscii(*p);
    }
  }
  char back[3 * kHostNameRoom];
  return SjisToUtf8(lowered, n, back, sizeof back) && std::strlen(back) == hostLen &&
         std::memcmp(back, host, hostLen) == 0;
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
      gScratch.longNames[longCount++] = static_cast<std::uint32_t>(gReading->count);
    }
    ++gReading->count;
  }
  if (!any) return false;

  // The stems of the 8.3 names are taken before any alias is given.
  unsigned slots = 16;
  while (slots < 2u * static_cast<unsigned>(gReading->count)) slots *= 2;
  gScratch.slots = slots;
  std::memset(gScratch.taken, 0, slots * sizeof gScratch.taken[0]);
  std::memset(gScratch.prefixKeys, 0, slots * sizeof gScratch.prefixKeys[0]);
  for (int i = 0; i < gReading->count; ++i) {
    const ListedName& name = gReading->names[i];
    if (name.dosName[0] == '\0' || name.dosName[0] == '.') continue;
    const char* dot = std::strchr(name.dosName, '.');
    Take(Pack(name.dosName, dot != nullptr ? static_cast<std::size_t>(dot - name.dosName) : std::strlen(name.dosName)));
  }
  GiveAliases(longCount);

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

// ---- The names by their Shift-JIS form, without regard to ASCII case -----

constexpr unsigned kIndexSlots = 2 * kMaxNames;  // open addressing, at most half full
constexpr unsigned kFirstIndexSize = 64;

// All zero until a directory is looked up in twice: it costs nothing before.
struct NameIndex {
  DirectoryStamp stamp;
  int count = 0;
  std::size_t used = 0;
  // Offset + 1 in text of "folded Shift-JIS form, NUL, host name, NUL"; 0
  // empty. The table in use has `size` slots, grown by rehashing into the
  // other one, so a small directory clears and fills a small table.
  unsigned size = 0;
  int which = 0;
  std::uint32_t slots[2][kIndexSlots]{};
  char text[kTextRoom]{};
};

constinit NameIndex gIndex;

// The records of the directory last looked up in by a pass over it, as the
// kernel gave them: a second lookup there makes its index of them.
struct KeptPass {
  bool any = false;  // dev and ino name the directory of the last pass
  dev_t dev = 0;
  ino_t ino = 0;
  DirectoryStamp stamp;
  bool complete = false;  // every record is here
  std::size_t used = 0;
  alignas(8) unsigned char records[kTextRoom]{};
};
constinit KeptPass gPass;

// Whether gIndex and gPass have been written: until then their pages are
// never read either, which would fault each in once for the reading and
// once more for the first write.
bool gEverIndexed = false;
bool gEverKept = false;

bool IndexSettled() { return gEverIndexed && gIndex.stamp.settled; }
bool PassSettled() { return gEverKept && gPass.stamp.settled; }

// ASCII letters in small letters; two-byte characters, whose second byte
// may look like a letter, as they are.
void Fold(const char* sjis, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && IsTwoByteChar(sjis + i)) {
      out[i] = sjis[i];
      out[i + 1] = sjis[i + 1];
      ++i;
    } else {
      out[i] = LowerAscii(sjis[i]);
    }
  }
}

std::uint32_t Hash(const char* key, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 16777619u;
  return h;
}

// The slot of the folded key, or the empty one where it would go.
std::uint32_t& IndexSlot(const char* folded, std::size_t n) {
  const unsigned mask = gIndex.size - 1;
  for (unsigned at = Hash(folded, n) & mask;; at = (at + 1) & mask) {
    std::uint32_t& slot = gIndex.slots[gIndex.which][at];
    if (slot == 0) return slot;
    const char* key = gIndex.text + slot - 1;
    if (std::strlen(key) == n && std::memcmp(key, folded, n) == 0) return slot;
  }
}

// Twice the slots (or the first ones), every entry hashed into them.
void GrowIndex() {
  const unsigned size = gIndex.size == 0 ? kFirstIndexSize : 2 * gIndex.size;
  const int other = 1 - gIndex.which;
  std::uint32_t* to = gIndex.slots[other];
  std::memset(to, 0, size * sizeof to[0]);
  const std::uint32_t* from = gIndex.slots[gIndex.which];
  for (unsigned i = 0; i < gIndex.size; ++i) {
    if (from[i] == 0) continue;
    const char* key = gIndex.text + from[i] - 1;
    unsigned at = Hash(key, std::strlen(key)) & (size - 1);
    while (to[at] != 0) at = (at + 1) & (size - 1);
    to[at] = from[i];
  }
  gIndex.which = other;
  gIndex.size = size;
}

// Adds a host name (and its Shift-JIS form, n bytes); of names that fold to
// one form, the first in byte order stays. False when the index is full.
bool AddToIndex(const char* host, std::size_t hostLen, const char* sjis, std::size_t n) {
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  if (2 * (static_cast<unsigned>(gIndex.count) + 1) > gIndex.size) {
    if (gIndex.count == kMaxNames) return false;
    GrowIndex();
  }
  std::uint32_t& slot = IndexSlot(folded, n);
  if (slot != 0) {
    const char* key = gIndex.text + slot - 1;
    if (std::strcmp(host, key + n + 1) >= 0) return true;
  }
  if (gIndex.used + n + hostLen + 2 > kTextRoom) return false;
  char* entry = gIndex.text + gIndex.used;
  std::memcpy(entry, folded, n);
  entry[n] = '\0';
  std::memcpy(entry + n + 1, host, hostLen + 1);
  if (slot == 0) ++gIndex.count;
  slot = static_cast<std::uint32_t>(gIndex.used + 1);
  gIndex.used += n + hostLen + 2;
  return true;
}

bool AddHostNameToIndex(const char* host, std::size_t hostLen) {
  char sjis[kHostNameRoom];
  return !HostNameToSjis(host, hostLen, sjis, sizeof sjis) || AddToIndex(host, hostLen, sjis, std::strlen(sjis));
}

void ClearIndex() {
  gEverIndexed = true;
  if (gIndex.size > 0) std::memset(gIndex.slots[gIndex.which], 0, gIndex.size * sizeof gIndex.slots[0][0]);
  gIndex.stamp = DirectoryStamp{};
  gIndex.size = 0;
  gIndex.count = 0;
  gIndex.used = 0;
}

// The index of the records the last pass kept.
bool IndexPass() {
  ClearIndex();
  for (std::size_t at = 0; at < gPass.used; at += DirectoryReader::RecordLength(gPass.records + at)) {
    const DirectoryReader::Entry entry = DirectoryReader::EntryAt(gPass.records + at);
    if (!AddHostNameToIndex(entry.name, std::strlen(entry.name))) {
      ClearIndex();
      return false;
    }
  }
  if (gIndex.size == 0) GrowIndex();  // an empty directory
  gIndex.stamp = gPass.stamp;
  return true;
}

// Every name of the directory; false when it cannot be read or has more
// names than the index has room for.
bool ReadIndex(const char* dir, const struct stat& st) {
  ClearIndex();
  const DirectoryStamp stamp = StampDirectory(st);
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool complete = true;
  {
    DirectoryReader reader(fd);
    DirectoryReader::Entry entry;
    while (complete && reader.Next(entry)) complete = AddHostNameToIndex(entry.name, std::strlen(entry.name));
  }
  close(fd);
  if (!complete) {
    ClearIndex();
    return false;
  }
  if (gIndex.size == 0) GrowIndex();  // an empty directory
  gIndex.stamp = stamp;
  return true;
}

// The directory a host path names a file in: its stat and its path.
bool StatDirectoryOf(const char* path, struct stat& st) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return stat(".", &st) == 0;
  if (slash == path) return stat("/", &st) == 0;
  char dir[4096];
  const std::size_t dirLen = static_cast<std::size_t>(slash - path);
  if (dirLen >= sizeof dir) return false;
  std::memcpy(dir, path, dirLen);
  dir[dirLen] = '\0';
  return stat(dir, &st) == 0;
}

// ---- Remembered lookups --------------------------------------------------

struct Remembered {
  DirectoryStamp stamp;
  bool found = false;
  char sjis[kHostNameRoom]{};
  char host[kHostNameRoom]{};
};

constexpr int kRemembered = 8;  // a directory and the levels above it
Remembered gRecent[kRemembered];
int gNextRecent = 0;
int gRecentCount = 0;  // the entries written: the others are never touched

}  // namespace

DirectoryStamp StampDirectory(const struct stat& st) {
  DirectoryStamp stamp;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.mtime = st.st_mtim;
  if (gOwnTimeKnown && gOwnTime.dev == st.st_dev && gOwnTime.ino == st.st_ino && SameTime(gOwnTime.mtime, st.st_mtim)) {
    stamp.settled = true;
  } else if (st.st_mtim.tv_nsec != 0) {
#ifdef CLOCK_REALTIME_COARSE
    stamp.settled = Before(st.st_mtim, Now(CLOCK_REALTIME_COARSE));
#else
    stamp.settled = Before(st.st_mtim, Now(CLOCK_REALTIME));
#endif
  } else {
    // Whole seconds: a file system that keeps one or two.
    timespec old = Now(CLOCK_REALTIME);
    old.tv_sec -= 2;
    stamp.settled = Before(st.st_mtim, old);
  }
  return stamp;
}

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

bool RecallLookup(const struct stat& dir, const char* sjis, bool& found, char* hostName) {
  for (int i = 0; i < gRecentCount; ++i) {
    const Remembered& r = gRecent[i];
    if (Holds(r.stamp, dir) && std::strcmp(r.sjis, sjis) == 0) {
      found = r.found;
      if (found) std::memcpy(hostName, r.host, kHostNameRoom);
      return true;
    }
  }
  return false;
}

void RememberLookup(const DirectoryStamp& stamp, const char* sjis, const char* hostName) {
  const std::size_t n = std::strlen(sjis);
  if (n >= kHostNameRoom || (hostName != nullptr && std::strlen(hostName) >= kHostNameRoom)) return;
  if (gRecentCount < kRemembered) ++gRecentCount;
  Remembered& r = gRecent[gNextRecent];
  gNextRecent = (gNextRecent + 1) % kRemembered;
  r.stamp = stamp;
  std::memcpy(r.sjis, sjis, n + 1);
  r.found = hostName != nullptr;
  if (r.found) std::strcpy(r.host, hostName);
}

bool IndexedLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, bool& found, char* host) {
  if (n >= kHostNameRoom) return false;
  if (!gEverIndexed || !Holds(gIndex.stamp, st)) {
    // The first lookup in a directory makes a pass over it; a second one
    // indexes what the pass kept, or what it reads now when that no longer
    // holds (which serves this call even when the directory is changing).
    if (!gEverKept || !gPass.any || gPass.dev != st.st_dev || gPass.ino != st.st_ino) return false;
    const bool indexed = gPass.complete && Holds(gPass.stamp, st) ? IndexPass() : ReadIndex(dir, st);
    if (!indexed) {
      gPass.any = false;  // too large to index: passes, and now and then a try
      return false;
    }
  }
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  const std::uint32_t slot = IndexSlot(folded, n);
  found = slot != 0;
  if (found) std::strcpy(host, gIndex.text + slot - 1 + n + 1);
  return true;
}

namespace {

// The lookups and listings that do not follow a change in place.
void ForgetAllButIndex() {
  // A conversion that never needed any of it should not touch its pages to
  // say so.
  if (gEverRead) {
    for (Slot& slot : gSlots) slot.stamp.settled = false;
  }
  for (int i = 0; i < gRecentCount; ++i) gRecent[i].stamp.settled = false;
}

}  // namespace

PassRoom KeepingRoom() { return PassRoom{gPass.records, sizeof gPass.records}; }

void KeepPass(const struct stat& st, const DirectoryStamp& stamp, std::size_t used, bool complete) {
  gEverKept = true;
  gPass.any = true;
  gPass.dev = st.st_dev;
  gPass.ino = st.st_ino;
  gPass.stamp = stamp;
  gPass.complete = complete;
  gPass.used = used;
}

OwnChange BeforeOwnChange(const char* path) {
  OwnChange change;
  struct stat st;
  if ((IndexSettled() || PassSettled()) && StatDirectoryOf(path, st)) {
    change.indexed = IndexSettled() && Holds(gIndex.stamp, st);
    change.passed = PassSettled() && gPass.complete && Holds(gPass.stamp, st);
  }
  return change;
}

void AfterOwnChange(const OwnChange& change, const char* path, bool done) {
  ForgetAllButIndex();
  struct stat st;
  // Only a process that looked names up needs the time its change gave.
  const bool follow = done && ((gEverKept && gPass.any) || IndexSettled()) && StatDirectoryOf(path, st);
  gOwnTimeKnown = false;
  if (!follow) {
    if (IndexSettled()) ClearIndex();
    if (gEverKept) gPass.stamp.settled = false;
    return;
  }
  gOwnTime = OwnTime{st.st_dev, st.st_ino, st.st_mtim};
  gOwnTimeKnown = true;
  const char* slash = std::strrchr(path, '/');
  const char* base = slash == nullptr ? path : slash + 1;
  const std::size_t baseLen = std::strlen(base);
  if (change.indexed && gIndex.stamp.dev == st.st_dev && gIndex.stamp.ino == st.st_ino) {
    if (AddHostNameToIndex(base, baseLen)) {
      gIndex.stamp.mtime = st.st_mtim;
    } else {
      ClearIndex();
    }
  }
  if (change.passed && gPass.stamp.dev == st.st_dev && gPass.stamp.ino == st.st_ino) {
    if (DirectoryReader::AppendRecord(gPass.records, sizeof gPass.records, gPass.used, base, baseLen)) {
      gPass.stamp.mtime = st.st_mtim;
    } else {
      gPass.stamp.settled = false;
    }
  }
}

void ForgetDirectoryListing() {
  ForgetAllButIndex();
  gOwnTimeKnown = false;
  if (IndexSettled()) ClearIndex();
  if (gEverKept) gPass.stamp.settled = false;
}

}  // namespace tamsek::host
