// The listed text files and directories of CurrentDirectory, and the one
// find record every search of a scan fills.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace tamsek {

enum HtmState : std::uint16_t {
  HtmNone = 0,      // no page of the same base name
  HtmOutdated = 1,  // the page is older than the text
  HtmUpToDate = 2,
};

inline constexpr int kFileTableEntries = 256;
inline constexpr int kNameRoom = 13;
inline constexpr int kPreviewRoom = 51;

// Packed: 80 bytes each, as the table has always been laid out.
struct __attribute__((packed)) FileEntry {
  char name[kNameRoom];  // lowered 8.3 name; "←" for the parent; empty: free
  std::uint32_t size;
  std::uint16_t year;  // since 1980
  std::uint16_t month;
  std::uint16_t day;
  std::uint16_t hour;
  std::uint16_t minute;
  char preview[kPreviewRoom];  // first bytes of the text, LF as space
  std::uint16_t htmState;
};
static_assert(sizeof(FileEntry) == 80);

extern FileEntry FileTable[kFileTableEntries];
extern host::FindRecord FoundFile;

// A text entry's name holds ".txt"; every other used entry is a directory.
bool IsTextEntry(const FileEntry& entry);

}  // namespace tamsek
