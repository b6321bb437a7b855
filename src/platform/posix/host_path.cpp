#include "platform/posix/host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/dos_name.h"
#include "platform/posix/directory_listing.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/encoding.h"
#include "platform/posix/host_name.h"
#include "platform/posix/kept_pass.h"
#include "platform/posix/name_index.h"
#include "platform/posix/remembered_lookups.h"
#include "platform/posix/working_directory.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// The lookups of one job (from HoldLookups(true) to its end) share a number,
// and so do those of one path looked up outside a job: a directory's names
// are indexed for a later one (name_index.h).
unsigned gLookupJob = 0;

bool Exists(const char* path) {
  struct stat st;
  return lstat(*path != '\0' ? path : ".", &st) == 0;
}

bool Append(char* out, std::size_t& len, std::size_t room, const char* text) {
  const std::size_t n = std::strlen(text);
  if (len + n >= room) return false;
  std::memcpy(out + len, text, n + 1);
  len += n;
  return true;
}

bool IsAscii(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

// A name that may stand for another: an 8.3 name whose part before the
// '.' ends in '~' and a number (NEWSLE~1.TXT, DOCUME~1).
bool IsAliasShaped(const char* sjis, std::size_t n, std::size_t& stemLen) {
  if (!ValidShortName(sjis)) return false;
  const void* dot = std::memchr(sjis, '.', n);
  stemLen = dot != nullptr ? static_cast<std::size_t>(static_cast<const char*>(dot) - sjis) : n;
  std::size_t i = stemLen;
  while (i > 0 && sjis[i - 1] >= '0' && sjis[i - 1] <= '9') --i;
  // The '~' must be a character of its own, not the end of a two-byte one.
  if (i == stemLen || i == 0 || sjis[i - 1] != '~') return false;
  for (std::size_t j = 0; j < i - 1; j += IsTwoByteChar(sjis + j) ? 2 : 1) {
    if (j + 2 == i && IsTwoByteChar(sjis + j)) return false;
  }
  return true;
}

// Of the long names that share an alias (a b.Txt and a b.txt are both
// AB~1.TXT), the one an 8.3 name would give: the alias's stem with the
// extension as spelled, else the first in byte order (`first`).
const ListedName& ExactAlias(const Listing& listing, const ListedName& first, const char* sjis, std::size_t n) {
  const char* dot = static_cast<const char*>(std::memchr(sjis, '.', n));
  char ext[3 * 4 + 1] = {};
  if (dot != nullptr && !SjisToUtf8(dot, n - static_cast<std::size_t>(dot - sjis), ext, sizeof ext)) return first;
  const ListedName* end = listing.names + listing.count;
  for (const ListedName* at = &first; at != end && std::strcmp(at->dosName, first.dosName) == 0; ++at) {
    if (std::strcmp(listing.HostName(*at) + at->hostStemLen, ext) == 0) return *at;
  }
  return first;
}

// The name in a kept listing: an 8.3 name or an alias as it is listed, or
// an alias's stem with another extension (the page NEWSLE~1.HTM of
// NEWSLE~1.TXT is newsletter.htm). True when the listing answers.
bool FromListing(const Listing& listing, const char* sjis, std::size_t n, bool& found, char* host) {
  found = false;
  if (!ValidShortName(sjis)) return false;
  char dosName[13];
  std::memcpy(dosName, sjis, n + 1);
  ToCapitals(dosName);
  if (const ListedName* name = FindListed(listing, dosName)) {
    if ((name->flags & kListedAlias) != 0) name = &ExactAlias(listing, *name, sjis, n);
    std::strcpy(host, listing.HostName(*name));
    found = true;
    return true;
  }
  std::size_t stemLen;
  if (IsAliasShaped(dosName, n, stemLen)) {
    if (const ListedName* name = FindAliasStem(listing, dosName, stemLen)) {
      char ext[3 * 4];
      if (stemLen < n && !SjisToUtf8(sjis + stemLen + 1, n - stemLen - 1, ext, sizeof ext)) return false;
      const std::size_t hostStem = name->hostStemLen;
      const std::size_t extLen = stemLen < n ? std::strlen(ext) : 0;
      if (hostStem + 1 + extLen >= kHostNameRoom) return false;
      std::memcpy(host, listing.HostName(*name), hostStem);
      std::size_t len = hostStem;
      if (stemLen < n) {
        host[len++] = '.';
        std::memcpy(host + len, ext, extLen);
        len += extLen;
      }
      host[len] = '\0';
      found = true;
      return true;
    }
  }
  return listing.complete;
}

// Where a pass finds a directory's records: the directory open on `fd`,
// keeping the records as it reads them; or (`kept` not nullptr) the records
// an earlier pass kept, complete and still holding.
struct PassSource {
  int fd = -1;
  const KeptPass* kept = nullptr;
};

// Keeps the first in byte order of the names `matches` accepts, reading
// every record of the directory in one tight loop. `length`, when not 0, is
// the one record length a match can have.
template <typename Matches>
bool FirstMatch(const PassSource& source, const DirectoryStamp& stamp, const struct stat& st, char* best,
                std::uint16_t length, Matches matches) {
  bool found = false;
  const auto match = [&](const unsigned char* begin, const unsigned char* end) {
    for (const unsigned char* record = begin; record < end; record += DirectoryReader::RecordLength(record)) {
      if (length != 0 && DirectoryReader::RecordLength(record) != length) continue;
      const DirectoryReader::Entry entry = DirectoryReader::EntryAt(record);
      if (!matches(entry)) continue;
      const std::size_t len = std::strlen(entry.name);
      if (len < kHostNameRoom && (!found || std::strcmp(entry.name, best) < 0)) {
        std::memcpy(best, entry.name, len + 1);
        found = true;
      }
    }
  };
  if (source.kept != nullptr) {
    match(source.kept->records, source.kept->records + source.kept->used);
    return found;
  }
  const PassRoom keep = KeepingRoom();
  DirectoryReader reader(source.fd, keep.bytes, keep.room);
  for (DirectoryReader::Records read = reader.NextRecords(); read.begin != read.end; read = reader.NextRecords()) {
    match(read.begin, read.end);
  }
  KeepPass(st, stamp, reader.Kept(), reader.KeptAll(), gLookupJob);
  return found;
}

// One pass over the directory: the first in byte order of the names whose
// Shift-JIS form is `sjis` but for ASCII case. Names that cannot match (of
// another length, with other ASCII letters) are never converted.
bool FindByPass(const PassSource& source, const DirectoryStamp& stamp, const struct stat& st, const char* sjis,
                std::size_t n, char* best) {
  if (IsAscii(sjis, n)) {
    // An ASCII name of n bytes: anything else converts to other bytes. The
    // length of its record and its first byte with bit 5 set tell most
    // names apart at once.
    const char firstFolded = static_cast<char>(sjis[0] | 0x20);
    return FirstMatch(
        source, stamp, st, best, DirectoryReader::RecordLengthFor(n), [=](const DirectoryReader::Entry& entry) {
          const char* name = entry.name;
          return (name[0] | 0x20) == firstFolded && name[n] == '\0' && EqualFolded(name, sjis, n) && IsAscii(name, n);
        });
  }
  std::size_t lead = 0;
  while (static_cast<unsigned char>(sjis[lead]) < 0x80) ++lead;
  // The ASCII at the end, counted from the front: a second byte may be
  // 0x40-0x7E.
  std::size_t rest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (IsTwoByteChar(sjis + i)) {
      rest = ++i + 1;
    } else if (static_cast<unsigned char>(sjis[i]) >= 0x80) {
      rest = i + 1;
    }
  }
  const std::size_t tail = n - rest;
  return FirstMatch(source, stamp, st, best, 0, [=](const DirectoryReader::Entry& entry) {
    // A name has room - 8 to room - 1 bytes. Each character takes as many
    // bytes in UTF-8 as in Shift-JIS, or more, but never more than three
    // times as many; the ASCII before and after the rest is the same in both.
    const char* name = entry.name;
    if (entry.room - 1 < n || entry.room > 3 * n + 8) return false;
    std::size_t i = 0;
    while (i < lead && LowerAscii(name[i]) == LowerAscii(sjis[i])) ++i;
    if (i < lead || static_cast<unsigned char>(name[i]) < 0x80) return false;
    const std::size_t len = std::strlen(name);
    std::size_t j = 0;
    while (j < tail && j < len && LowerAscii(name[len - 1 - j]) == LowerAscii(sjis[n - 1 - j])) ++j;
    if (j < tail || j == len || static_cast<unsigned char>(name[len - 1 - j]) < 0x80) return false;
    char form[kHostNameRoom];
    return HostNameToSjis(name, len, form, sizeof form) && std::strlen(form) == n && EqualFolded(form, sjis, n);
  });
}

// The host name in `dir` that the Shift-JIS name stands for, when it is not
// there as spelled.
bool FindName(const char* dir, const char* sjis, std::size_t n, char* host) {
  const char* where = *dir != '\0' ? dir : ".";
  struct stat st;
  if (stat(where, &st) != 0 || !S_ISDIR(st.st_mode) || n >= kHostNameRoom) return false;
  char key[kHostNameRoom];
  std::memcpy(key, sjis, n);
  key[n] = '\0';
  bool found = false;
  if (const Listing* listing = HeldListing(st); listing != nullptr && FromListing(*listing, key, n, found, host)) {
    return found;
  }
  if (RecallLookup(st, key, found, host)) return found;
  std::size_t stemLen;
  if (IndexedLookup(where, st, key, n, gLookupJob, found, host) && (found || !IsAliasShaped(key, n, stemLen))) {
    return found;
  }
  const DirectoryStamp stamp = StampDirectory(st);

  // Another lookup of the job that made the last pass here passes over the
  // records it kept; any other reads the directory.
  PassSource source;
  KeptPass kept;
  if (PassOver(st, kept) && kept.complete && Holds(kept.stamp, st)) {
    source.kept = &kept;
  } else {
    source.fd = open(where, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source.fd < 0) return false;
  }
  found = FindByPass(source, stamp, st, key, n, host);
  if (!found && IsAliasShaped(key, n, stemLen)) {
    // Aliases are given over the whole directory: list it.
    if (source.fd < 0) source.fd = open(where, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source.fd >= 0) {
      if (const Listing* listing = ListDirectory(source.fd, st, false)) FromListing(*listing, key, n, found, host);
    }
  }
  if (source.fd >= 0) close(source.fd);
  RememberLookup(stamp, key, found ? host : nullptr);
  return found;
}

// The rest of a path after its start: each name as spelled, or (lookUp)
// each name that is not there as spelled as the name it stands for there.
// depth counts the names below the drive's root so far; finalDepth is what
// it comes to at the end. The look-up walk is taken only when the path as
// spelled is not there: while every name before the last is there as
// spelled, the last one is known to be missing. respelled tells whether a
// name came out other than as spelled.
bool Spell(const char* p, char* out, std::size_t room, std::size_t len, int depth, bool rooted, bool lookUp,
           int& finalDepth, bool& respelled) {
  respelled = false;
  bool asSpelled = true;
  while (*p != '\0') {
    // One name: up to the next single-byte separator.
    const char* start = p;
    while (*p != '\0' && *p != '\\' && *p != '/') p += IsTwoByteChar(p) ? 2 : 1;
    const std::size_t n = static_cast<std::size_t>(p - start);
    if (*p != '\0') ++p;
    if (n == 0 || (n == 1 && start[0] == '.')) continue;  // "a:\\web", "a:\.\web"
    const bool up = n == 2 && start[0] == '.' && start[1] == '.';
    if (up && rooted && depth == 0) return false;  // above the drive's root
    depth += up ? -1 : 1;
    char name[3 * kHostNameRoom];
    if (!SjisToUtf8(start, n, name, sizeof name)) return false;
    if (len > 0 && out[len - 1] != '/' && !Append(out, len, room, "/")) return false;
    const std::size_t dirLen = len;
    if (!Append(out, len, room, name)) return false;
    // Once a directory is missing, nothing below it is there.
    if (!lookUp || up || ((*p != '\0' || !asSpelled) && Exists(out))) continue;
    asSpelled = false;
    char found[3 * kHostNameRoom];  // a new name may be longer than the host takes: then it fails there
    len = dirLen;
    out[len] = '\0';  // out is now the directory to look in
    if (FindName(out, start, n, found)) {
      RememberForms(found, std::strlen(found));
    } else {
      // Not there: a new name, and nothing is below it.
      lookUp = false;
      if (!NewHostName(start, n, found, sizeof found)) return false;
    }
    if (std::strcmp(found, name) != 0) respelled = true;
    if (!Append(out, len, room, found)) return false;
  }
  finalDepth = depth;
  return true;
}

// The answers held while lookups are held: a job's source and its page.
// The paths share one text, so that they take a page of memory between them.
struct HeldPath {
  std::size_t dos = 0;  // offset in text: the DOS path, NUL, the host path, NUL
  std::size_t hostLen = 0;
  bool driveRoot = false;
  SeenPath seen;
};
constexpr int kHeldPaths = 2;
struct HeldPaths {
  bool holding = false;
  int count = 0;
  std::size_t used = 0;
  HeldPath paths[kHeldPaths]{};
  char text[2048]{};
};
constinit HeldPaths gHeld;  // zero from the start: no start-up code touches its page

const HeldPath* FindHeld(const char* dosPath) {
  for (int k = 0; k < gHeld.count; ++k) {
    if (std::strcmp(gHeld.text + gHeld.paths[k].dos, dosPath) == 0) return &gHeld.paths[k];
  }
  return nullptr;
}

void Hold(const char* dosPath, const char* hostPath, bool driveRoot, const SeenPath& seen) {
  const std::size_t dosLen = std::strlen(dosPath);
  const std::size_t hostLen = std::strlen(hostPath);
  if (gHeld.count == kHeldPaths || sizeof gHeld.text - gHeld.used < dosLen + hostLen + 2) return;
  HeldPath& held = gHeld.paths[gHeld.count++];
  held.dos = gHeld.used;
  held.hostLen = hostLen;
  held.driveRoot = driveRoot;
  held.seen = seen;
  std::memcpy(gHeld.text + held.dos, dosPath, dosLen + 1);
  std::memcpy(gHeld.text + held.dos + dosLen + 1, hostPath, hostLen + 1);
  gHeld.used += dosLen + hostLen + 2;
}

bool Look(const char* dosPath, char* out, std::size_t room, bool* driveRoot, SeenPath& known);

}  // namespace

void HoldLookups(bool hold) {
  if (hold) ++gLookupJob;
  gHeld.holding = hold;
  gHeld.count = 0;
  gHeld.used = 0;
}

void ForgetHeldLookups() {
  gHeld.count = 0;
  gHeld.used = 0;
}

bool ToHostPath(const char* dosPath, char* out, std::size_t room, bool* driveRoot, SeenPath* seen) {
  SeenPath scratch;
  SeenPath& known = seen != nullptr ? *seen : scratch;
  if (!gHeld.holding) {
    ++gLookupJob;
    return Look(dosPath, out, room, driveRoot, known);
  }
  if (const HeldPath* held = FindHeld(dosPath)) {
    if (held->hostLen >= room) return false;
    std::memcpy(out, gHeld.text + held->dos + std::strlen(dosPath) + 1, held->hostLen + 1);
    if (driveRoot != nullptr) *driveRoot = held->driveRoot;
    known = held->seen;
    return true;
  }
  bool root = false;
  if (!Look(dosPath, out, room, &root, known)) return false;
  if (driveRoot != nullptr) *driveRoot = root;
  Hold(dosPath, out, root, known);
  return true;
}

namespace {

// Most paths are there as spelled. Then one lstat of the whole path answers
// for every name in it, and the walk that looks at each name is needed only
// for the others.
bool Look(const char* dosPath, char* out, std::size_t room, bool* driveRoot, SeenPath& known) {
  known = SeenPath{};
  const char* rest = dosPath;
  std::size_t len;
  int depth;
  bool rooted;
  if (!StartHostPath(rest, out, room, len, depth, rooted)) return false;
  const std::size_t startLen = len;
  int finalDepth;
  bool respelled;
  if (!Spell(rest, out, room, len, depth, rooted, false, finalDepth, respelled)) return false;
  if (driveRoot != nullptr) *driveRoot = rooted && finalDepth == 0;
  if (lstat(*out != '\0' ? out : ".", &known.st) == 0) {
    known.known = true;
    known.exists = true;
  } else {
    // Walked again name by name; where that spells every name as before,
    // what the lstat said still holds.
    known.error = errno;
    out[startLen] = '\0';
    if (!Spell(rest, out, room, startLen, depth, rooted, true, finalDepth, respelled)) return false;
    known.known = !respelled;
  }
  // The forms of the file's own name are the ones a new name beside it takes.
  const char* slash = std::strrchr(out, '/');
  const char* base = slash != nullptr ? slash + 1 : out;
  if (!IsAscii(base, std::strlen(base))) {
    const bool there = known.known ? known.exists : Exists(out);
    if (there) RememberForms(base, std::strlen(base));
  }
  return true;
}

}  // namespace

int StatSeen(const char* path, const SeenPath& seen, struct stat& st) {
  if (!seen.known) return stat(path, &st);
  if (!seen.exists) {
    errno = seen.error;
    return -1;
  }
  if (S_ISLNK(seen.st.st_mode)) return stat(path, &st);
  st = seen.st;
  return 0;
}

}  // namespace tamsek::host
