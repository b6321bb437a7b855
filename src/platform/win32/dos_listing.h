// A directory as DOS sees it: every entry DOS can see under its DOS name,
// sorted ("." and ".." first, then by the bytes of the name). A long name
// is listed under a short stem that all names of its long stem share (so
// the page of NEWSLE~1.TXT is NEWSLE~1.HTM, written as newsletter.htm):
// the volume's own short name of the first of them, or, where the volume
// keeps none, an alias made as on other hosts (the first six bytes of the
// stem that an 8.3 name may hold, '~', a number). Its extension is the
// long name's own and must fit the 8.3 form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace tamsek::host {

inline constexpr int kMaxListed = 16384;

struct ListedEntry {
  FindRecord record;
  std::uint32_t longStem;  // offset in DosListing::stems; kNoLongStem for an 8.3 name
  std::uint16_t longStemLen;
};

inline constexpr std::uint32_t kNoLongStem = 0xFFFFFFFFu;

struct DosListing {
  int count;
  std::size_t stemsUsed;
  ListedEntry entries[kMaxListed];
  wchar_t stems[1 << 18];
};

// Reads the directory `dir` (a host path that ends in '\', or a drive
// such as "c:", or "" for the working directory). False when it cannot be
// read.
bool ReadDosListing(const wchar_t* dir, DosListing& listing);

}  // namespace tamsek::host
