// The directory search in the DOS manner. Find first takes the directory's
// listing (directory_listing.h: its 8.3 names and the aliases of its long
// names, in byte order of those, ".." first) and keeps the names the pattern
// matches; find next hands them out with date, time and size from the file
// itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/posix/directory_listing.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

// All-zero to start with, so the big table costs nothing until a scan.
struct Search {
  bool dirOpen = false;
  int dirFd = 0;
  std::uint8_t mask = 0;
  const Listing* listing = nullptr;
  int count = 0;
  int next = 0;
  std::int32_t matches[kMaxListedNames]{};  // indices into the listing, in its order
};

constinit Search gSearch;

void CloseSearch() {
  if (gSearch.dirOpen) close(gSearch.dirFd);
  PinListing(nullptr);
  gSearch.dirOpen = false;
  gSearch.count = 0;
  gSearch.next = 0;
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

  char dosDir[1024];
  const char* wildcard = SplitSearchPattern(dosPattern, dosDir, sizeof dosDir);
  if (wildcard == nullptr) return false;
  const bool inHere = dosDir[0] == '\0';
  char hostDir[4096];
  bool root = false;
  if (!inHere && !ToHostPath(dosDir, hostDir, sizeof hostDir, &root)) return false;
  if (inHere || hostDir[0] == '\0') std::strcpy(hostDir, ".");

  const int fd = open(hostDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  gSearch.dirFd = fd;
  gSearch.dirOpen = true;
  gSearch.listing = ListDirectory(fd, st, root);
  if (gSearch.listing == nullptr) {
    CloseSearch();
    return false;
  }
  PinListing(gSearch.listing);

  const bool dotsMatch = DotEntryMatches(wildcard);
  const Listing& listing = *gSearch.listing;
  for (std::int32_t i = 0; i < listing.count; ++i) {
    const ListedName& name = listing.names[i];
    if ((name.flags & kListedShown) == 0) continue;
    if (name.dosName[0] == '.' ? dotsMatch : NameMatches(name.dosName, wildcard)) {
      gSearch.matches[gSearch.count++] = i;
    }
  }
  return FindNext(record);
}

bool FindNext(FindRecord& record) {
  while (gSearch.dirOpen && gSearch.next < gSearch.count) {
    const Listing& listing = *gSearch.listing;
    const ListedName& m = listing.names[gSearch.matches[gSearch.next++]];
    struct stat st;
    if (fstatat(gSearch.dirFd, listing.HostName(m), &st, 0) != 0) continue;  // gone, or a dangling link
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
