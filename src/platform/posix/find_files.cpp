// The directory search in the DOS manner. Find first reads the directory
// once and keeps the names that match as DOS would see them: 8.3 names in
// Shift-JIS, in capitals, one name for several that differ only in letter
// case. Find next hands them out in the order the directory gave them,
// with date, time and size from the file itself.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "document/two_byte_char.h"
#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/posix/encoding.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

// A directory's names as DOS sees them, kept from one search to the next:
// a scan searches one directory three times (texts, directories, pages),
// and a directory of thousands of names should be read once, not three
// times. Only names DOS can see are kept; a directory with more than that
// many of them is listed with the first ones.
constexpr int kMaxVisible = 16384;
constexpr int kSlots = 2 * kMaxVisible;    // open addressing, never more than half full
constexpr std::size_t kHostNameRoom = 40;  // 12 Shift-JIS bytes as UTF-8, at most 36

struct VisibleName {
  char hostName[kHostNameRoom];
  char dosName[13];
  bool lowerSpelled;  // the spelling the program asks for first when it opens the name
};

struct Listing {
  bool valid = false;
  bool readInScan = false;  // read during the scan under way: good for all of it
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  bool root = false;
  int count = 0;
  VisibleName names[kMaxVisible];
};

// All-zero to start with, so the big tables cost nothing until a scan.
struct Search {
  bool dirOpen = false;
  int dirFd = 0;
  std::uint8_t mask = 0;
  int count = 0;
  int next = 0;
  std::int32_t matches[kMaxVisible];  // indices into the listing, in its order
  std::int32_t slots[kSlots];         // match index + 1 by DOS name; 0 empty
};

Listing gListing;
Search gSearch;

unsigned Hash(const char* s) {
  unsigned h = 2166136261u;
  for (; *s != '\0'; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
  return h;
}

bool HasCapitals(const char* s) {
  for (; *s != '\0'; ++s) {
    if (*s >= 'A' && *s <= 'Z') return true;
  }
  return false;
}

// Keeps one name per DOS name: the one the program's own spelling (small
// letters) opens, else the first in byte order, as path lookup decides. It
// stands where the first of them stood.
void Keep(std::int32_t index) {
  const VisibleName& name = gListing.names[index];
  unsigned slot = Hash(name.dosName) % kSlots;
  while (gSearch.slots[slot] != 0) {
    std::int32_t& kept = gSearch.matches[gSearch.slots[slot] - 1];
    const VisibleName& other = gListing.names[kept];
    if (std::strcmp(other.dosName, name.dosName) == 0) {
      if (!other.lowerSpelled && (name.lowerSpelled || std::strcmp(name.hostName, other.hostName) < 0)) kept = index;
      return;
    }
    slot = (slot + 1) % kSlots;
  }
  gSearch.matches[gSearch.count++] = index;
  gSearch.slots[slot] = gSearch.count;
}

// The DOS name of a host name, or false when DOS would not see it: hidden
// (a leading '.'), holding control bytes, not Shift-JIS text that comes back
// the same, or not an 8.3 name.
bool DosNameOf(const char* hostName, char (&out)[13]) {
  const std::size_t len = std::strlen(hostName);
  if (len == 0 || len >= kHostNameRoom || hostName[0] == '.') return false;
  for (const char* p = hostName; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) return false;
  }
  char back[kHostNameRoom];
  if (!Utf8ToSjis(hostName, len, out, sizeof out)) return false;
  if (!SjisToUtf8(out, std::strlen(out), back, sizeof back) || std::strcmp(back, hostName) != 0) return false;
  if (!ValidShortName(out)) return false;
  ToCapitals(out);
  return true;
}

void CloseSearch() {
  if (gSearch.dirOpen) close(gSearch.dirFd);
  gSearch.dirOpen = false;
  gSearch.count = 0;
  gSearch.next = 0;
}

bool IsHostRoot(const struct stat& dir) {
  struct stat root;
  return stat("/", &root) == 0 && dir.st_dev == root.st_dev && dir.st_ino == root.st_ino;
}

// The listing still holds when the directory is the same and has not changed
// since. A change within the time stamp's granularity of the last reading
// would not show, so a directory changed shortly before it was read is read
// again.
bool gInScan = false;

bool ListingHolds(const struct stat& st) {
  return (gListing.valid || (gInScan && gListing.readInScan)) && gListing.dev == st.st_dev &&
         gListing.ino == st.st_ino && gListing.mtime.tv_sec == st.st_mtim.tv_sec &&
         gListing.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void ReadListing(int fd, const struct stat& st) {
  gListing.valid = false;
  gListing.readInScan = false;
  gListing.count = 0;
  const int listFd = dup(fd);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (dir == nullptr) {
    if (listFd >= 0) close(listFd);
    return;
  }
  gListing.root = IsHostRoot(st);
  while (dirent* e = readdir(dir)) {
    if (gListing.count == kMaxVisible) break;
    VisibleName& name = gListing.names[gListing.count];
    const char* hostName = e->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) {
      if (gListing.root) continue;  // DOS has none in a root directory
      std::strcpy(name.dosName, hostName);
    } else if (!DosNameOf(hostName, name.dosName)) {
      continue;
    }
    std::strcpy(name.hostName, hostName);
    name.lowerSpelled = !HasCapitals(hostName);
    ++gListing.count;
  }
  closedir(dir);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  gListing.dev = st.st_dev;
  gListing.ino = st.st_ino;
  gListing.mtime = st.st_mtim;
  gListing.valid = now.tv_sec - st.st_mtim.tv_sec > 2;
  gListing.readInScan = gInScan;
}

// FAT dates run from 1980 to 2107.
void PackTime(time_t t, FindRecord& record) {
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) local = tm{};
  int year = local.tm_year + 1900;
  if (year < 1980) {
    local = tm{};
    local.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    year = 2107;
  }
  record.date = static_cast<std::uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  record.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

}  // namespace

bool FindFirst(const char* dosPattern, std::uint8_t mask, FindRecord& record) {
  CloseSearch();
  gSearch.mask = mask;

  // The directory is everything up to the last separator, which it keeps
  // ("z:\" is the root, "z:" alone would not be).
  const char* wildcard = dosPattern;
  for (const char* p = dosPattern; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else if (*p == '\\' || *p == '/') {
      wildcard = p + 1;
    }
  }
  char dosDir[1024];
  const std::size_t dirLen = static_cast<std::size_t>(wildcard - dosPattern);
  if (dirLen >= sizeof dosDir) return false;
  std::memcpy(dosDir, dosPattern, dirLen);
  dosDir[dirLen] = '\0';
  char hostDir[4096];
  if (dirLen > 0 && !ToHostPath(dosDir, hostDir, sizeof hostDir)) return false;
  if (dirLen == 0 || hostDir[0] == '\0') std::strcpy(hostDir, ".");

  const int fd = open(hostDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  gSearch.dirFd = fd;
  gSearch.dirOpen = true;
  if (!ListingHolds(st)) ReadListing(fd, st);

  std::memset(gSearch.slots, 0, sizeof gSearch.slots);
  const bool dotsMatch = DotEntryMatches(wildcard);
  for (std::int32_t i = 0; i < gListing.count; ++i) {
    const char* dosName = gListing.names[i].dosName;
    const bool dots = dosName[0] == '.';
    if (dots ? dotsMatch : NameMatches(dosName, wildcard)) Keep(i);
  }
  return FindNext(record);
}

void BeginScan() { gInScan = true; }

void EndScan() {
  gInScan = false;
  gListing.readInScan = false;
}

bool FindNext(FindRecord& record) {
  while (gSearch.dirOpen && gSearch.next < gSearch.count) {
    const VisibleName& m = gListing.names[gSearch.matches[gSearch.next++]];
    struct stat st;
    if (fstatat(gSearch.dirFd, m.hostName, &st, 0) != 0) continue;  // gone, or a dangling link
    const bool directory = S_ISDIR(st.st_mode);
    if (directory ? (gSearch.mask & kAttrDirectory) == 0 : !S_ISREG(st.st_mode)) continue;
    record.attribute = directory ? kAttrDirectory : static_cast<std::uint8_t>((st.st_mode & S_IWUSR) ? 0x20 : 0x21);
    record.size = directory ? 0
                  : static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull
                      ? 0xFFFFFFFFu
                      : static_cast<std::uint32_t>(st.st_size);
    PackTime(st.st_mtime, record);
    std::memcpy(record.name, m.dosName, sizeof record.name);
    return true;
  }
  CloseSearch();
  return false;
}

}  // namespace tamsek::host
