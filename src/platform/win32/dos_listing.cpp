#include "platform/win32/dos_listing.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/ascii_case.h"
#include "platform/dos_name.h"
#include "platform/win32/encoding.h"
#include "platform/win32/host_path.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// A long name waiting for its short stem.
struct LongName {
  int entry;
  char sjisStem[256];  // the Shift-JIS form of the long stem, for aliases of our own
  char ext[4];         // the long name's extension, in capitals
  char volumeStem[9];  // the stem of the volume's short name, or ""
};

LongName gLong[kMaxListed];
int gLongCount;

bool IsDots(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// FAT dates run from 1980 to 2107, in local time as it was on that day.
void PackTime(const FILETIME& written, FindRecord& record) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localTime;
  WORD date = 1 << 5 | 1;
  WORD time = 0;
  if (FileTimeToSystemTime(&written, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) &&
      SystemTimeToFileTime(&local, &localTime)) {
    if (local.wYear > 2107) {
      date = static_cast<WORD>(127 << 9 | 12 << 5 | 31);
      time = static_cast<WORD>(23 << 11 | 59 << 5 | 59 / 2);
    } else if (local.wYear < 1980 || !FileTimeToDosDateTime(&localTime, &date, &time)) {
      date = 1 << 5 | 1;
      time = 0;
    }
  }
  record.date = date;
  record.time = time;
}

// The part of a name before its last '.', and what follows it.
std::size_t StemLength(const wchar_t* name) {
  const wchar_t* dot = std::wcsrchr(name, L'.');
  return dot != nullptr && dot != name ? static_cast<std::size_t>(dot - name) : std::wcslen(name);
}

// Takes a long name for later naming, when its extension fits an 8.3 name
// ("page.html" has none: "*.htm" must not find it).
void KeepLong(int entry, const WIN32_FIND_DATAW& data, DosListing& listing) {
  const wchar_t* name = data.cFileName;
  const std::size_t stemLen = StemLength(name);
  LongName& l = gLong[gLongCount];
  l.entry = entry;
  l.ext[0] = '\0';
  if (name[stemLen] == L'.') {
    const wchar_t* ext = name + stemLen + 1;
    char probe[16] = "X.";
    if (!WideToSjis(ext, std::wcslen(ext), probe + 2, sizeof probe - 2) || !ValidShortName(probe)) return;
    std::strcpy(l.ext, probe + 2);
    ToCapitals(l.ext);
  }
  if (stemLen == 0 || !WideToSjis(name, stemLen, l.sjisStem, sizeof l.sjisStem)) return;
  l.volumeStem[0] = '\0';
  char shortName[13];
  const wchar_t* alias = data.cAlternateFileName;
  if (alias[0] != L'\0' && WideToSjis(alias, std::wcslen(alias), shortName, sizeof shortName) &&
      ValidShortName(shortName)) {
    ToCapitals(shortName);
    const std::size_t n = std::strcspn(shortName, ".");
    std::memcpy(l.volumeStem, shortName, n);
    l.volumeStem[n] = '\0';
  }
  if (listing.stemsUsed + stemLen > sizeof listing.stems / sizeof listing.stems[0]) return;
  ListedEntry& e = listing.entries[entry];
  e.longStem = static_cast<std::uint32_t>(listing.stemsUsed);
  e.longStemLen = static_cast<std::uint16_t>(stemLen);
  std::wmemcpy(listing.stems + listing.stemsUsed, name, stemLen);
  listing.stemsUsed += stemLen;
  ++gLongCount;
}

int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto x = static_cast<unsigned char>(UpperAscii(*a));
    const auto y = static_cast<unsigned char>(UpperAscii(*b));
    if (x != y || x == 0) return x - y;
  }
}

bool SameLongStem(const DosListing& listing, const LongName& a, const LongName& b) {
  const ListedEntry& x = listing.entries[a.entry];
  const ListedEntry& y = listing.entries[b.entry];
  return CompareStringOrdinal(listing.stems + x.longStem, x.longStemLen, listing.stems + y.longStem, y.longStemLen,
                              TRUE) == CSTR_EQUAL;
}

bool StemTaken(const DosListing& listing, const char* stem) {
  const std::size_t n = std::strlen(stem);
  for (int i = 0; i < listing.count; ++i) {
    const char* name = listing.entries[i].record.name;
    if (name[0] != '\0' && std::strncmp(name, stem, n) == 0 && (name[n] == '.' || name[n] == '\0')) return true;
  }
  return false;
}

// An alias of our own: up to six bytes of the characters of the stem that
// an 8.3 name may hold (never half a two-byte character), '~' and the
// first number free in the directory.
bool OwnAlias(const DosListing& listing, const char* stem, char (&out)[9]) {
  char prefix[7];
  std::size_t n = 0;
  for (const char* p = stem; *p != '\0' && n < 6;) {
    const std::size_t len = IsTwoByteChar(p) ? 2 : 1;
    char probe[3] = {p[0], len == 2 ? p[1] : '\0', '\0'};
    if (ValidShortName(probe)) {
      if (n + len > 6) break;
      std::memcpy(prefix + n, p, len);
      n += len;
    }
    p += len;
  }
  if (n == 0) return false;
  prefix[n] = '\0';
  ToCapitals(prefix);
  for (int number = 1; number < 1000000; ++number) {
    char digits[8];
    const int d = std::snprintf(digits, sizeof digits, "%d", number);
    // A number with more digits leaves fewer bytes of the prefix.
    const std::size_t keep = std::min(n, static_cast<std::size_t>(7 - d));
    std::size_t cut = 0;
    while (cut < n) {
      const std::size_t len = IsTwoByteChar(prefix + cut) ? 2 : 1;
      if (cut + len > keep) break;
      cut += len;
    }
    std::snprintf(out, sizeof out, "%.*s~%s", static_cast<int>(cut), prefix, digits);
    if (!StemTaken(listing, out)) return true;
  }
  return false;
}

// Every long stem's names get one short stem: the volume's first, else one
// of our own; groups in byte order of their Shift-JIS stems, so that an
// unchanged directory gets the same aliases every time.
void NameLongOnes(DosListing& listing) {
  // Letter case aside, so that the names of one stem stand together.
  std::sort(gLong, gLong + gLongCount, [](const LongName& a, const LongName& b) {
    const int folded = CompareFolded(a.sjisStem, b.sjisStem);
    if (folded != 0) return folded < 0;
    const int c = std::strcmp(a.sjisStem, b.sjisStem);
    return c != 0 ? c < 0 : std::strcmp(a.volumeStem, b.volumeStem) < 0;
  });
  for (int i = 0; i < gLongCount;) {
    int end = i + 1;
    while (end < gLongCount && SameLongStem(listing, gLong[i], gLong[end])) ++end;
    char stem[9] = "";
    for (int k = i; k < end; ++k) {
      if (gLong[k].volumeStem[0] != '\0' && (stem[0] == '\0' || std::strcmp(gLong[k].volumeStem, stem) < 0)) {
        std::strcpy(stem, gLong[k].volumeStem);
      }
    }
    if (stem[0] != '\0' || OwnAlias(listing, gLong[i].sjisStem, stem)) {
      for (int k = i; k < end; ++k) {
        char* name = listing.entries[gLong[k].entry].record.name;
        std::snprintf(name, 13, gLong[k].ext[0] != '\0' ? "%s.%s" : "%s", stem, gLong[k].ext);
      }
    }
    i = end;
  }
}

// "." and ".." first, then by the bytes of the DOS name.
bool ComesBefore(const ListedEntry& a, const ListedEntry& b) {
  const bool aDots = a.record.name[0] == '.';
  const bool bDots = b.record.name[0] == '.';
  if (aDots != bDots) return aDots;
  return std::strcmp(a.record.name, b.record.name) < 0;
}

}  // namespace

bool ReadDosListing(const wchar_t* dir, DosListing& listing) {
  listing.count = 0;
  listing.stemsUsed = 0;
  gLongCount = 0;
  wchar_t pattern[kHostPathRoom + 2];
  const std::size_t n = std::wcslen(dir);
  if (n + 2 > kHostPathRoom) return false;
  std::wmemcpy(pattern, dir, n);
  pattern[n] = L'*';
  pattern[n + 1] = L'\0';
  WIN32_FIND_DATAW data;
  const HANDLE find =
      FindFirstFileExW(pattern, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (listing.count == kMaxListed) break;
    const DWORD attributes = data.dwFileAttributes;
    if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    const wchar_t* name = data.cFileName;
    bool control = false;
    for (const wchar_t* p = name; *p != L'\0'; ++p) control = control || *p < 0x20 || *p == 0x7F;
    if (control) continue;
    ListedEntry& e = listing.entries[listing.count];
    FindRecord& r = e.record;
    e.longStem = kNoLongStem;
    e.longStemLen = 0;
    r.name[0] = '\0';
    if (IsDots(name)) {
      std::strcpy(r.name, name[1] == L'\0' ? "." : "..");
    } else if (WideToSjis(name, std::wcslen(name), r.name, sizeof r.name) && ValidShortName(r.name)) {
      ToCapitals(r.name);
    } else {
      r.name[0] = '\0';
      if (name[0] == L'.') continue;  // a dot file stays hidden, as on other hosts
      KeepLong(listing.count, data, listing);
    }
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    r.attribute = directory
                      ? kAttrDirectory
                      : static_cast<std::uint8_t>(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    r.size = directory ? 0 : data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow;
    PackTime(data.ftLastWriteTime, r);
    ++listing.count;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  NameLongOnes(listing);
  // Long names that got no name go; then two names that differ only in
  // letter case are one name to DOS (Wine shows a case-sensitive file
  // system as it is).
  ListedEntry* end = std::remove_if(listing.entries, listing.entries + listing.count,
                                    [](const ListedEntry& e) { return e.record.name[0] == '\0'; });
  std::sort(listing.entries, end, ComesBefore);
  end = std::unique(listing.entries, end, [](const ListedEntry& a, const ListedEntry& b) {
    return std::strcmp(a.record.name, b.record.name) == 0;
  });
  listing.count = static_cast<int>(end - listing.entries);
  return true;
}

}  // namespace tamsek::host
