/*
 * Keeps recent name lookups, found or not, in a fixed ring that is searched from slot 0 and
 * overwritten oldest first.
 */
#include "platform/posix/remembered_lookups.h"

#include <cstring>

#include "platform/posix/host_name.h"

namespace tamsek::host {

namespace {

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

bool RecallLookup(const struct stat& dir, const char* sjis, bool& found, char* hostName) {
  for (int i = 0; i < gRecentCount; ++i) {
    const Remembered& r = gRecent[i];
    if (Holds(r.stamp, dir) && std::strcmp(r.sjis, sjis) == 0) {
      found = r.found;
      // The whole room is copied whatever the name's length, so hostName must hold kHostNameRoom
      // bytes; it stays untouched when the name was not there.
      if (found) std::memcpy(hostName, r.host, kHostNameRoom);
      return true;
    }
  }
  return false;
}

void RememberLookup(const DirectoryStamp& stamp, const char* sjis, const char* hostName) {
  const std::size_t n = std::strlen(sjis);
  // A name that does not fit with its final zero is not remembered, which keeps the copies below
  // in bounds.
  if (n >= kHostNameRoom || (hostName != nullptr && std::strlen(hostName) >= kHostNameRoom)) return;
  if (gRecentCount < kRemembered) ++gRecentCount;
  Remembered& r = gRecent[gNextRecent];
  // After slot 7 comes slot 0: a ninth answer replaces the first.
  gNextRecent = (gNextRecent + 1) % kRemembered;
  r.stamp = stamp;
  std::memcpy(r.sjis, sjis, n + 1);
  r.found = hostName != nullptr;
  if (r.found) std::strcpy(r.host, hostName);
}

void UnsettleLookups() {
  // Entries keep their slots and text; only their stamps change.
  for (int i = 0; i < gRecentCount; ++i) gRecent[i].stamp.settled = false;
}

}  // namespace tamsek::host
