#include "platform/posix/host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "document/two_byte_char.h"
#include "platform/posix/encoding.h"

namespace tamsek::host {

namespace {

constexpr std::size_t kHostNameRoom = 1024;

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0, >0 as a case-folded comparison of two NUL-terminated names.
int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(Fold(*a));
    const auto cb = static_cast<unsigned char>(Fold(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// The listings of the directories looked in last, each sorted by folded
// name and then byte order, so the first of a run of case variants is the
// winner. A scan opens many files of one directory by their lowered names,
// and each path may need a folded match in a directory above as well
// (z:\home\ann\site for /home/ann/Site): without a listing for each level,
// every lookup would read the whole directory again. All of it starts as
// zero bytes, so the listings cost nothing until a lookup needs one (a
// constructor would touch a page of each at start-up).
struct DirectoryListing {
  static constexpr std::size_t kArena = 1 << 20;
  static constexpr std::size_t kMaxNames = 32768;
  bool valid = false;
  unsigned lastUse = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::size_t count = 0;
  std::uint32_t offsets[kMaxNames]{};
  char names[kArena]{};
};

constexpr int kListings = 4;
DirectoryListing gListings[kListings];
unsigned gUseClock = 0;

// Reads the names of a directory straight from the kernel into a static
// buffer: opendir would allocate, and a conversion job allocates nothing.
class DirectoryReader {
 public:
  explicit DirectoryReader(const char* dir) : fd_(open(*dir != '\0' ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirectoryReader() {
    if (fd_ >= 0) close(fd_);
  }
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  bool ok() const { return fd_ >= 0; }

  // The next name, or nullptr at the end (or on a read error).
  const char* Next() {
    if (pos_ == len_) {
      if (fd_ < 0) return nullptr;
      const long got = syscall(SYS_getdents64, fd_, gBuffer.bytes, sizeof gBuffer.bytes);
      if (got <= 0) return nullptr;
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
    }
    // struct linux_dirent64: inode (8), offset (8), record length (2),
    // type (1), then the NUL-terminated name.
    const unsigned char* record = gBuffer.bytes + pos_;
    std::uint16_t recordLength;
    std::memcpy(&recordLength, record + 16, sizeof recordLength);
    pos_ += recordLength;
    return reinterpret_cast<const char*>(record + 19);
  }

 private:
  struct Buffer {
    alignas(8) unsigned char bytes[32768];
  };
  static Buffer gBuffer;  // one reader at a time: a job never nests them
  int fd_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

DirectoryReader::Buffer DirectoryReader::gBuffer;

bool Load(DirectoryListing& listing, const char* dir, const struct stat& st) {
  listing.valid = false;
  DirectoryReader d(dir);
  if (!d.ok()) return false;
  std::size_t used = 0;
  std::size_t count = 0;
  while (const char* name = d.Next()) {
    const std::size_t len = std::strlen(name);
    if (count == DirectoryListing::kMaxNames || used + len + 1 > DirectoryListing::kArena) return false;
    listing.offsets[count++] = static_cast<std::uint32_t>(used);
    std::memcpy(listing.names + used, name, len + 1);
    used += len + 1;
  }
  const char* names = listing.names;
  std::sort(listing.offsets, listing.offsets + count, [names](std::uint32_t a, std::uint32_t b) {
    const int folded = CompareFolded(names + a, names + b);
    return folded != 0 ? folded < 0 : std::strcmp(names + a, names + b) < 0;
  });
  listing.count = count;
  listing.dev = st.st_dev;
  listing.ino = st.st_ino;
  listing.mtime = st.st_mtim;
  listing.valid = true;
  return true;
}

bool Holds(const DirectoryListing& listing, const struct stat& st) {
  return listing.valid && listing.dev == st.st_dev && listing.ino == st.st_ino &&
         listing.mtime.tv_sec == st.st_mtim.tv_sec && listing.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// The listing of the directory `st` describes, read now if none holds it
// (into the one used longest ago); nullptr when it cannot be kept.
DirectoryListing* ListingFor(const char* dir, const struct stat& st) {
  DirectoryListing* oldest = &gListings[0];
  for (DirectoryListing& listing : gListings) {
    if (Holds(listing, st)) {
      listing.lastUse = ++gUseClock;
      return &listing;
    }
    if (!listing.valid || (oldest->valid && listing.lastUse < oldest->lastUse)) oldest = &listing;
  }
  if (!Load(*oldest, dir, st)) return nullptr;
  oldest->lastUse = ++gUseClock;
  return oldest;
}

// The winner among the names of `dir` equal to `name` but for ASCII case,
// or nullptr. Reads the directory when the cache does not hold it.
const char* FindFolded(const char* dir, const char* name) {
  struct stat st;
  if (stat(*dir != '\0' ? dir : ".", &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const DirectoryListing* listing = ListingFor(dir, st);
  if (listing == nullptr) {
    // Too large to keep: look through it once.
    static char winner[kHostNameRoom];
    bool found = false;
    DirectoryReader d(dir);
    while (const char* entry = d.Next()) {
      if (CompareFolded(entry, name) == 0 && std::strlen(entry) < sizeof winner &&
          (!found || std::strcmp(entry, winner) < 0)) {
        std::strcpy(winner, entry);
        found = true;
      }
    }
    return found ? winner : nullptr;
  }
  const char* names = listing->names;
  const std::uint32_t* end = listing->offsets + listing->count;
  const std::uint32_t* first = std::lower_bound(listing->offsets, end, name, [names](std::uint32_t a, const char* key) {
    return CompareFolded(names + a, key) < 0;
  });
  if (first != end && CompareFolded(names + *first, name) == 0) return names + *first;
  return nullptr;
}

bool Exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

bool Append(char* out, std::size_t& len, std::size_t room, const char* text) {
  const std::size_t n = std::strlen(text);
  if (len + n >= room) return false;
  std::memcpy(out + len, text, n + 1);
  len += n;
  return true;
}

// The host path of dosPath with each name as spelled, or (lookUp) each
// name that is not there as spelled taken in the letter case it has there.
bool Spell(const char* dosPath, char* out, std::size_t room, bool lookUp) {
  const char* p = dosPath;
  if (((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':') {
    if (p[0] != 'z' && p[0] != 'Z') return false;  // the host root is the only drive
    p += 2;
  }
  std::size_t len = 0;
  if (room == 0) return false;
  out[0] = '\0';
  if (*p == '\\' || *p == '/') {
    if (!Append(out, len, room, "/")) return false;
  }
  // Once a directory is missing, nothing below it is there: lookUp turns off.
  while (*p != '\0') {
    // One name: up to the next single-byte separator.
    const char* start = p;
    while (*p != '\0' && *p != '\\' && *p != '/') p += IsTwoByteChar(p) ? 2 : 1;
    const std::size_t n = static_cast<std::size_t>(p - start);
    if (*p != '\0') ++p;
    if (n == 0) continue;  // "a:\\web": two separators in a row
    char name[kHostNameRoom];
    if (!SjisToUtf8(start, n, name, sizeof name)) return false;
    if (len > 0 && out[len - 1] != '/' && !Append(out, len, room, "/")) return false;
    const std::size_t dirLen = len;
    if (!Append(out, len, room, name)) return false;
    if (!lookUp || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || Exists(out)) continue;
    // Not there as spelled: the same name in another letter case?
    char dir[4096];
    if (dirLen >= sizeof dir) return false;
    std::memcpy(dir, out, dirLen);
    dir[dirLen] = '\0';
    const char* found = FindFolded(dir, name);
    if (found == nullptr) {
      lookUp = false;
      continue;
    }
    len = dirLen;
    out[len] = '\0';
    if (!Append(out, len, room, found)) return false;
  }
  return true;
}

}  // namespace

// Most paths are there as spelled. Then one lstat of the whole path answers
// for every name in it, each directory having been found on the way, and
// the walk that looks at each name is needed only for the others.
bool ToHostPath(const char* dosPath, char* out, std::size_t room) {
  if (!Spell(dosPath, out, room, false)) return false;
  return Exists(out) || Spell(dosPath, out, room, true);
}

void ForgetDirectoryListing() {
  // Before the first lookup no listing holds anything, and a conversion
  // that never needed one should not touch their pages to say so.
  if (gUseClock == 0) return;
  for (DirectoryListing& listing : gListings) listing.valid = false;
}

}  // namespace tamsek::host
