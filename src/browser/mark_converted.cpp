#include "browser/mark_converted.h"

#include <cstring>

#include "browser/file_table.h"
#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {

constexpr int kMaxPages = 256;

// The text a page belongs to: its name up to the first '.', then ".txt",
// lowered as the entries' names are.
void TextNameOf(const char* pageName, char (&out)[kNameRoom]) {
  int n = 0;
  while (pageName[n] != '\0' && pageName[n] != '.' && n < 8) {
    out[n] = pageName[n];
    ++n;
  }
  std::memcpy(out + n, ".txt", 5);
  LowerSingleByteLetters(out);
}

FileEntry* FindEntry(const char* name) {
  for (FileEntry& entry : FileTable) {
    if (entry.name[0] == '\0') return nullptr;
    if (std::strcmp(entry.name, name) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

void MarkConverted() {
  for (FileEntry& entry : FileTable) entry.htmState = HtmNone;

  char pattern[kPathRoom];
  if (!ComposePath("*.htm", pattern)) return;
  int pages = 0;
  for (bool found = host::FindFirst(pattern, 0, FoundFile); found && pages < kMaxPages;
       found = host::FindNext(FoundFile), ++pages) {
    char textName[kNameRoom];
    TextNameOf(FoundFile.name, textName);
    FileEntry* entry = FindEntry(textName);
    if (entry == nullptr) continue;

    const unsigned date = entry->year * 512u + entry->month * 32u + entry->day;
    const unsigned time = entry->hour * 2048u + entry->minute * 32u;
    const unsigned pageDate = FoundFile.date;
    const unsigned pageTime = FoundFile.time;
    // The text's time has no seconds: changed within the page's minute, the
    // page still counts as up to date.
    if (date != pageDate) {
      entry->htmState = date > pageDate ? HtmOutdated : HtmUpToDate;
    } else {
      entry->htmState = time > pageTime ? HtmOutdated : HtmUpToDate;
    }
  }
}

}  // namespace tamsek
