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
#include "platform/host.h"
#include "platform/posix/encoding.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

// More than the program ever takes from one search (it lists 256 entries).
constexpr int kMaxMatches = 4096;
constexpr int kSlots = 2 * kMaxMatches;    // open addressing, never more than half full
constexpr std::size_t kHostNameRoom = 40;  // 12 Shift-JIS bytes as UTF-8, at most 36

struct Match {
  char dosName[13];
  char hostName[kHostNameRoom];
  bool lowerSpelled;  // the spelling the program asks for first when it opens the name
};

struct Search {
  int dirFd = -1;
  std::uint8_t mask = 0;
  int count = 0;
  int next = 0;
  Match matches[kMaxMatches];
  std::int16_t slots[kSlots];  // index + 1 into matches; 0 empty
};

Search gSearch;

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// Characters DOS does not allow in a name.
bool ForbiddenInName(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr;
}

// One part of an 8.3 name: 1 to `most` bytes of allowed characters.
bool ValidPart(const char* p, std::size_t n, std::size_t most) {
  if (n > most) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (i + 1 < n && IsTwoByteChar(p + i)) {
      ++i;
      continue;
    }
    if (IsLeadByte(c) || c == 0x80 || c == 0xA0 || c >= 0xFD || ForbiddenInName(c)) return false;
  }
  return true;
}

bool ValidShortName(const char* name) {
  const char* dot = std::strchr(name, '.');  // '.' is never part of a two-byte character
  const std::size_t len = std::strlen(name);
  if (dot == nullptr) return len >= 1 && ValidPart(name, len, 8);
  const std::size_t base = static_cast<std::size_t>(dot - name);
  const std::size_t ext = len - base - 1;
  return base >= 1 && ext >= 1 && ValidPart(name, base, 8) && ValidPart(dot + 1, ext, 3);
}

void ToCapitals(char* name) {
  for (char* p = name; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else {
      *p = static_cast<char>(Upper(static_cast<unsigned char>(*p)));
    }
  }
}

// '*' takes the rest of the part, '?' one character (or none at its end);
// letters match in either case.
bool PartMatches(const char* name, std::size_t n, const char* pattern, std::size_t m) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < m) {
    if (pattern[j] == '*') return true;
    const std::size_t nameChar = (i < n && IsTwoByteChar(name + i)) ? 2 : 1;
    const std::size_t patChar = IsTwoByteChar(pattern + j) ? 2 : 1;
    if (pattern[j] == '?') {
      if (i < n) i += nameChar;
      ++j;
      continue;
    }
    if (i >= n || nameChar != patChar) return false;
    if (patChar == 2 ? std::memcmp(name + i, pattern + j, 2) != 0
                     : Upper(static_cast<unsigned char>(name[i])) != Upper(static_cast<unsigned char>(pattern[j]))) {
      return false;
    }
    i += nameChar;
    j += patChar;
  }
  return i == n;
}

void SplitAtDot(const char* s, const char*& ext, std::size_t& baseLen, std::size_t& extLen) {
  const char* dot = std::strchr(s, '.');
  const std::size_t len = std::strlen(s);
  if (dot == nullptr) {
    baseLen = len;
    ext = s + len;
    extLen = 0;
  } else {
    baseLen = static_cast<std::size_t>(dot - s);
    ext = dot + 1;
    extLen = len - baseLen - 1;
  }
}

bool NameMatches(const char* name, const char* pattern) {
  const char* nameExt;
  const char* patExt;
  std::size_t nameBase, nameExtLen, patBase, patExtLen;
  SplitAtDot(name, nameExt, nameBase, nameExtLen);
  SplitAtDot(pattern, patExt, patBase, patExtLen);
  return PartMatches(name, nameBase, pattern, patBase) && PartMatches(nameExt, nameExtLen, patExt, patExtLen);
}

// "." and ".." stand for the directories themselves; DOS gives them to a
// pattern whose name part is "*" and whose extension may be empty.
bool DotEntryMatches(const char* pattern) {
  const char* patExt;
  std::size_t patBase, patExtLen;
  SplitAtDot(pattern, patExt, patBase, patExtLen);
  return patBase >= 1 && pattern[0] == '*' && PartMatches("", 0, patExt, patExtLen);
}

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
// letters) opens, else the first in byte order, as path lookup decides.
void Keep(const char* dosName, const char* hostName) {
  const bool lower = !HasCapitals(hostName);
  unsigned slot = Hash(dosName) % kSlots;
  while (gSearch.slots[slot] != 0) {
    Match& m = gSearch.matches[gSearch.slots[slot] - 1];
    if (std::strcmp(m.dosName, dosName) == 0) {
      if (!m.lowerSpelled && (lower || std::strcmp(hostName, m.hostName) < 0)) {
        std::strcpy(m.hostName, hostName);
        m.lowerSpelled = lower;
      }
      return;
    }
    slot = (slot + 1) % kSlots;
  }
  if (gSearch.count == kMaxMatches) return;
  Match& m = gSearch.matches[gSearch.count++];
  std::strcpy(m.dosName, dosName);
  std::strcpy(m.hostName, hostName);
  m.lowerSpelled = lower;
  gSearch.slots[slot] = static_cast<std::int16_t>(gSearch.count);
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
  if (gSearch.dirFd >= 0) close(gSearch.dirFd);
  gSearch.dirFd = -1;
  gSearch.count = 0;
  gSearch.next = 0;
}

bool IsHostRoot(int dirFd) {
  struct stat dir, root;
  return fstat(dirFd, &dir) == 0 && stat("/", &root) == 0 && dir.st_dev == root.st_dev && dir.st_ino == root.st_ino;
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
  std::memset(gSearch.slots, 0, sizeof gSearch.slots);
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
  if (dirLen == 0) {
    std::strcpy(hostDir, ".");
  } else if (!ToHostPath(dosDir, hostDir, sizeof hostDir)) {
    return false;
  }
  if (hostDir[0] == '\0') std::strcpy(hostDir, ".");

  const int fd = open(hostDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const int listFd = dup(fd);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (dir == nullptr) {
    if (listFd >= 0) close(listFd);
    close(fd);
    return false;
  }
  gSearch.dirFd = fd;
  const bool root = IsHostRoot(fd);
  const bool dotsMatch = !root && DotEntryMatches(wildcard);
  while (dirent* e = readdir(dir)) {
    const char* hostName = e->d_name;
    if (std::strcmp(hostName, ".") == 0 || std::strcmp(hostName, "..") == 0) {
      if (dotsMatch) Keep(hostName, hostName);
      continue;
    }
    char dosName[13];
    if (DosNameOf(hostName, dosName) && NameMatches(dosName, wildcard)) Keep(dosName, hostName);
  }
  closedir(dir);
  return FindNext(record);
}

bool FindNext(FindRecord& record) {
  while (gSearch.dirFd >= 0 && gSearch.next < gSearch.count) {
    const Match& m = gSearch.matches[gSearch.next++];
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
