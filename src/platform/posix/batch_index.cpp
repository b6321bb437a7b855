#include "platform/posix/batch_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/host.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/host_name.h"

namespace tamsek::host {

namespace {

constexpr int kMaxNames = 1 << 18;
constexpr unsigned kSlots = 2 * kMaxNames;  // open addressing, at most half full
constexpr unsigned kFirstSize = 64;
constexpr std::size_t kTextRoom = std::size_t{16} << 20;

// All zero until a batch reads a directory: it costs nothing before.
struct Index {
  bool active = false;  // between BeginBatch and EndBatch
  bool held = false;    // the names of the directory below are in it
  dev_t dev = 0;
  ino_t ino = 0;
  int count = 0;
  std::size_t used = 0;
  // Offset + 1 in text of "folded Shift-JIS form, NUL, host name, NUL"; 0
  // empty. The table in use has `size` slots, grown by rehashing into the
  // other one, so a small directory clears and fills a small table.
  unsigned size = 0;
  int which = 0;
  std::uint32_t slots[2][kSlots];
  char text[kTextRoom];
};

Index gIndex;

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
std::uint32_t& SlotOf(const char* folded, std::size_t n) {
  const unsigned mask = gIndex.size - 1;
  for (unsigned at = Hash(folded, n) & mask;; at = (at + 1) & mask) {
    std::uint32_t& slot = gIndex.slots[gIndex.which][at];
    if (slot == 0) return slot;
    const char* key = gIndex.text + slot - 1;
    if (std::strlen(key) == n && std::memcmp(key, folded, n) == 0) return slot;
  }
}

// Twice the slots (or the first ones), every entry hashed into them.
void Grow() {
  const unsigned size = gIndex.size == 0 ? kFirstSize : 2 * gIndex.size;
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
bool Add(const char* host, std::size_t hostLen, const char* sjis, std::size_t n) {
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  if (2 * (static_cast<unsigned>(gIndex.count) + 1) > gIndex.size) {
    if (gIndex.count == kMaxNames) return false;
    Grow();
  }
  std::uint32_t& slot = SlotOf(folded, n);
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

void Clear() {
  if (gIndex.size > 0) std::memset(gIndex.slots[gIndex.which], 0, gIndex.size * sizeof gIndex.slots[0][0]);
  gIndex.size = 0;
  gIndex.count = 0;
  gIndex.used = 0;
  gIndex.held = false;
}

// One pass over the directory for the rest of the batch.
bool Read(const char* dir, const struct stat& st) {
  Clear();
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool complete = true;
  {
    DirectoryReader reader(fd);
    DirectoryReader::Entry entry;
    while (complete && reader.Next(entry)) {
      const std::size_t len = std::strlen(entry.name);
      char sjis[kHostNameRoom];
      if (!HostNameToSjis(entry.name, len, sjis, sizeof sjis)) continue;
      complete = Add(entry.name, len, sjis, std::strlen(sjis));
    }
  }
  close(fd);
  if (!complete) {
    Clear();
    return false;
  }
  gIndex.held = true;
  gIndex.dev = st.st_dev;
  gIndex.ino = st.st_ino;
  return true;
}

}  // namespace

void BeginBatch() { gIndex.active = true; }

void EndBatch() {
  Clear();
  gIndex.active = false;
}

bool BatchLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, bool& found, char* host) {
  if (!gIndex.active || n >= kHostNameRoom) return false;
  if (!(gIndex.held && gIndex.dev == st.st_dev && gIndex.ino == st.st_ino) && !Read(dir, st)) return false;
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  if (gIndex.size == 0) Grow();  // an empty directory
  const std::uint32_t slot = SlotOf(folded, n);
  found = slot != 0;
  if (found) std::strcpy(host, gIndex.text + slot - 1 + n + 1);
  return true;
}

void BatchNoteNamed(const char* path) {
  if (!gIndex.held) return;
  const char* slash = std::strrchr(path, '/');
  char dir[4096];
  const std::size_t dirLen = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (dirLen >= sizeof dir) return;
  std::memcpy(dir, path, dirLen);
  dir[dirLen] = '\0';
  struct stat st;
  if (stat(dirLen == 0 ? (slash != nullptr ? "/" : ".") : dir, &st) != 0) return;
  if (st.st_dev != gIndex.dev || st.st_ino != gIndex.ino) return;
  const char* base = slash == nullptr ? path : slash + 1;
  char sjis[kHostNameRoom];
  const std::size_t len = std::strlen(base);
  if (!HostNameToSjis(base, len, sjis, sizeof sjis) || !Add(base, len, sjis, std::strlen(sjis))) Clear();
}

}  // namespace tamsek::host
