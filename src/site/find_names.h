// The directory search taken in batches: a walk converts or looks up each
// name found, which may search again, so it never holds a search open
// while it works.
#pragma once

#include <cstdint>

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

struct FoundName {
  char name[13];  // 8.3, capitals, as the search gives it
  std::uint8_t attribute;
};

// Up to `max` matches of `dosPattern` (searched with `mask`) that come after
// the name `after` in the search's order (byte order; "" from the first),
// "." and ".." left out, and with kAttrDirectory in the mask every match
// that is not a folder; their count.
int FindNamesAfter(const char* dosPattern, std::uint8_t mask, const char* after, FoundName* out, int max);

// `folder` (a DOS name, "" for CurrentDirectory itself), '/' and `name`:
// both hosts take '/' between names, and messages then show the names as
// a user of either types them.
// False when it would not fit.
bool JoinName(const char* folder, const char* name, char (&out)[kPathRoom]);

// The folder part of a DOS name: all before its last separator ("" for
// none; a root keeps its separator).
void FolderOf(const char* name, char (&out)[kPathRoom]);

}  // namespace tamsek
