#include "platform/posix/own_change.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/posix/directory_listing.h"
#include "platform/posix/directory_stamp.h"
#include "platform/posix/kept_pass.h"
#include "platform/posix/name_index.h"
#include "platform/posix/remembered_lookups.h"

namespace tamsek::host {

namespace {

// The directory a host path names a file in: its stat.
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

// The lookups and listings that do not follow a change in place.
void ForgetAllButIndex() {
  UnsettleListings();
  UnsettleLookups();
}

}  // namespace

OwnChange BeforeOwnChange(const char* path) {
  OwnChange change;
  struct stat st;
  if ((IndexSettled() || PassSettled()) && StatDirectoryOf(path, st)) {
    change.indexed = IndexHolds(st);
    change.passed = PassHoldsAll(st);
  }
  return change;
}

void AfterOwnChange(const OwnChange& change, const char* path, bool done) {
  ForgetAllButIndex();
  struct stat st;
  // Only a process that looked names up needs the time its change gave.
  const bool follow = done && (AnyPassKept() || IndexSettled()) && StatDirectoryOf(path, st);
  ForgetOwnTime();
  if (!follow) {
    DropIndex();
    UnsettlePass();
    return;
  }
  NoteOwnTime(st);
  const char* slash = std::strrchr(path, '/');
  const char* base = slash == nullptr ? path : slash + 1;
  const std::size_t baseLen = std::strlen(base);
  if (change.indexed) AddOwnNameToIndex(st, base, baseLen);
  if (change.passed) AddOwnName(st, base, baseLen);
}

void ForgetDirectoryListing() {
  ForgetAllButIndex();
  ForgetOwnTime();
  DropIndex();
  UnsettlePass();
}

}  // namespace tamsek::host
