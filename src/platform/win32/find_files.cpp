// The directory search in the DOS manner. Find first reads the directory
// once (as DOS sees it: 8.3 names and short names for long ones, capitals,
// hidden and system files left out, sorted) and keeps what matches; find
// next hands it out.
#include <cstring>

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

  char dosDir[1024];
  const char* wildcard = SplitSearchPattern(dosPattern, dosDir, sizeof dosDir);
  if (wildcard == nullptr) return false;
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
