#include "platform/posix/name_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/posix/directory_listing.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/directory_stamp.h"
#include "platform/posix/host_name.h"
#include "platform/posix/kept_pass.h"
#include "platform/posix/open_table.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

constexpr int kMaxNames = kMaxListedNames;
constexpr unsigned kIndexSlots = 2 * kMaxNames;  // at most half full
constexpr unsigned kFirstIndexSize = 64;
constexpr std::size_t kTextRoom = std::size_t{16} << 20;

// All zero until a directory is looked up in twice: it costs nothing before.
struct NameIndex {
  DirectoryStamp stamp;
  int count = 0;
  std::size_t used = 0;
  // Offset + 1 in text of "folded Shift-JIS form, NUL, host name, NUL"; 0
  // empty. The table in use is over one of the slot arrays, grown by
  // rehashing into the other one, so a small directory clears and fills a
  // small table.
  int which = 0;
  std::uint32_t slots[2][kIndexSlots]{};
  char text[kTextRoom]{};
};
constinit NameIndex gIndex;
OpenTable<std::uint32_t> gTable;  // over gIndex.slots[gIndex.which]

// Whether gIndex has been written: until then its pages are never read
// either, which would fault each in once for the reading and once more for
// the first write.
bool gEverIndexed = false;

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

const char* KeyAt(std::uint32_t slot) { return gIndex.text + slot - 1; }

// The slot of the folded key, or the empty one where it would go.
std::uint32_t& IndexSlot(const char* folded, std::size_t n) {
  return gTable[gTable.Find(HashBytes(folded, n), [=](std::uint32_t slot) {
    const char* key = KeyAt(slot);
    return std::strlen(key) == n && std::memcmp(key, folded, n) == 0;
  })];
}

// Twice the slots (or the first ones), every entry hashed into them.
void GrowIndex() {
  const OpenTable<std::uint32_t> from = gTable;
  const int other = 1 - gIndex.which;
  gTable.Reset(gIndex.slots[other], from.Size() == 0 ? kFirstIndexSize : 2 * from.Size());
  for (unsigned i = 0; i < from.Size(); ++i) {
    if (from[i] == 0) continue;
    const char* key = KeyAt(from[i]);
    gTable[gTable.FindEmpty(HashBytes(key, std::strlen(key)))] = from[i];
  }
  gIndex.which = other;
}

// Adds a host name (and its Shift-JIS form, n bytes); of names that fold to
// one form, the first in byte order stays. False when the index is full.
bool AddToIndex(const char* host, std::size_t hostLen, const char* sjis, std::size_t n) {
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  if (2 * (static_cast<unsigned>(gIndex.count) + 1) > gTable.Size()) {
    if (gIndex.count == kMaxNames) return false;
    GrowIndex();
  }
  std::uint32_t& slot = IndexSlot(folded, n);
  if (slot != 0 && std::strcmp(host, KeyAt(slot) + n + 1) >= 0) return true;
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
  if (gTable.Size() > 0) std::memset(&gTable[0], 0, gTable.Size() * sizeof(std::uint32_t));
  gTable = OpenTable<std::uint32_t>{};
  gIndex.stamp = DirectoryStamp{};
  gIndex.count = 0;
  gIndex.used = 0;
}

// The index of the records a pass kept.
bool IndexPass(const KeptPass& pass) {
  ClearIndex();
  for (std::size_t at = 0; at < pass.used; at += DirectoryReader::RecordLength(pass.records + at)) {
    const DirectoryReader::Entry entry = DirectoryReader::EntryAt(pass.records + at);
    if (!AddHostNameToIndex(entry.name, std::strlen(entry.name))) {
      ClearIndex();
      return false;
    }
  }
  if (gTable.Size() == 0) GrowIndex();  // an empty directory
  gIndex.stamp = pass.stamp;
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
  if (gTable.Size() == 0) GrowIndex();  // an empty directory
  gIndex.stamp = stamp;
  return true;
}

}  // namespace

bool IndexedLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, unsigned job, bool& found,
                   char* host) {
  if (n >= kHostNameRoom) return false;
  if (!gEverIndexed || !Holds(gIndex.stamp, st)) {
    // The first lookup of a job in a directory makes a pass over it; one of
    // a later job indexes what the pass kept, or what it reads now when that
    // no longer holds (which serves this call even when the directory is
    // changing).
    KeptPass pass;
    if (!PassOver(st, pass) || pass.job == job) return false;
    const bool indexed = pass.complete && Holds(pass.stamp, st) ? IndexPass(pass) : ReadIndex(dir, st);
    if (!indexed) {
      GiveUpPass();  // too large to index: passes, and now and then a try
      return false;
    }
  }
  char folded[kHostNameRoom];
  Fold(sjis, n, folded);
  const std::uint32_t slot = IndexSlot(folded, n);
  found = slot != 0;
  if (found) std::strcpy(host, KeyAt(slot) + n + 1);
  return true;
}

bool IndexSettled() { return gEverIndexed && gIndex.stamp.settled; }

bool IndexHolds(const struct stat& st) { return IndexSettled() && Holds(gIndex.stamp, st); }

void AddOwnNameToIndex(const struct stat& st, const char* name, std::size_t n) {
  if (gIndex.stamp.dev != st.st_dev || gIndex.stamp.ino != st.st_ino) return;
  if (AddHostNameToIndex(name, n)) {
    gIndex.stamp.mtime = st.st_mtim;
  } else {
    ClearIndex();
  }
}

void DropIndex() {
  if (IndexSettled()) ClearIndex();
}

}  // namespace tamsek::host
