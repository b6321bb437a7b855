// The directory search in the DOS manner. Find first reads the directory
// once (as DOS sees it: 8.3 names and short names for long ones, capitals,
// hidden and system files left out, sorted) and keeps what matches; find
// next hands it out.
#include <cstring>

#include "document/two_byte_char.h"
#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/win32/dos_listing.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

namespace {

struct Search {
  int count = 0;
  int next = 0;
  FindRecord records[kMaxListed];
};

DosListing gListing;
Search gSearch;

}  // namespace

bool FindFirst(const char* dosPattern, std::uint8_t mask, FindRecord& record) {
  gSearch.count = 0;
  gSearch.next = 0;

  // The directory is everything up to the last separator, which it keeps.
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
  wchar_t hostDir[kHostPathRoom];
  if (!ToHostPath(dosDir, hostDir, kHostPathRoom) || !ReadDosListing(hostDir, gListing)) return false;

  const bool dotsMatch = DotEntryMatches(wildcard);
  for (int i = 0; i < gListing.count; ++i) {
    const FindRecord& found = gListing.entries[i].record;
    if (found.attribute == kAttrDirectory && (mask & kAttrDirectory) == 0) continue;
    if (found.name[0] == '.' ? !dotsMatch : !NameMatches(found.name, wildcard)) continue;
    gSearch.records[gSearch.count++] = found;
  }
  return FindNext(record);
}

bool FindNext(FindRecord& record) {
  if (gSearch.next >= gSearch.count) return false;
  record = gSearch.records[gSearch.next++];
  return true;
}

}  // namespace tamsek::host
