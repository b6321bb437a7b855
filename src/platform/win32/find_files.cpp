// The directory search in the DOS manner. Find first reads the directory
// once with FindFirstFileW and keeps the names that match as DOS sees them:
// the 8.3 name itself where the long name is one, else the short name the
// volume keeps for it; capitals; hidden and system files left out. Find
// next hands them out sorted by those names, "." and ".." first.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "document/two_byte_char.h"
#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/win32/encoding.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

namespace {

// A directory with more names DOS can see is listed with the first ones.
constexpr int kMaxVisible = 16384;

struct Search {
  int count = 0;
  int next = 0;
  FindRecord records[kMaxVisible];
};

Search gSearch;

// The DOS name of a directory entry, or false when DOS would not see it.
bool DosNameOf(const WIN32_FIND_DATAW& data, char (&out)[13]) {
  const wchar_t* name = data.cFileName;
  if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
    std::strcpy(out, name[1] == L'\0' ? "." : "..");
    return true;
  }
  for (const wchar_t* p = name; *p != L'\0'; ++p) {
    if (*p < 0x20 || *p == 0x7F) return false;
  }
  if (WideToSjis(name, std::wcslen(name), out, sizeof out) && ValidShortName(out)) {
    ToCapitals(out);
    return true;
  }
  const wchar_t* alias = data.cAlternateFileName;
  if (alias[0] == L'\0' || !WideToSjis(alias, std::wcslen(alias), out, sizeof out) || !ValidShortName(out)) {
    return false;
  }
  ToCapitals(out);
  return true;
}

// FAT dates run from 1980 to 2107, in local time as it was on that day.
void PackTime(const FILETIME& written, FindRecord& record) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localTime;
  WORD date = 0;
  WORD time = 0;
  if (FileTimeToSystemTime(&written, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) &&
      SystemTimeToFileTime(&local, &localTime)) {
    if (local.wYear < 1980) {
      date = 1 << 5 | 1;
    } else if (local.wYear > 2107) {
      date = static_cast<WORD>(127 << 9 | 12 << 5 | 31);
      time = static_cast<WORD>(23 << 11 | 59 << 5 | 59 / 2);
    } else if (!FileTimeToDosDateTime(&localTime, &date, &time)) {
      date = 1 << 5 | 1;
      time = 0;
    }
  } else {
    date = 1 << 5 | 1;
  }
  record.date = date;
  record.time = time;
}

// "." and ".." first, then by the bytes of the DOS name.
bool ComesBefore(const FindRecord& a, const FindRecord& b) {
  const bool aDots = a.name[0] == '.';
  const bool bDots = b.name[0] == '.';
  if (aDots != bDots) return aDots;
  return std::strcmp(a.name, b.name) < 0;
}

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
  if (dirLen + 2 >= sizeof dosDir) return false;
  std::memcpy(dosDir, dosPattern, dirLen);
  dosDir[dirLen] = '*';
  dosDir[dirLen + 1] = '\0';
  wchar_t hostPattern[kHostPathRoom];
  if (!ToHostPath(dosDir, hostPattern, kHostPathRoom)) return false;

  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(hostPattern, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  const bool dotsMatch = DotEntryMatches(wildcard);
  do {
    if (gSearch.count == kMaxVisible) break;
    const DWORD attributes = data.dwFileAttributes;
    if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (directory && (mask & kAttrDirectory) == 0) continue;
    FindRecord& found = gSearch.records[gSearch.count];
    if (!DosNameOf(data, found.name)) continue;
    if (found.name[0] == '.' ? !dotsMatch : !NameMatches(found.name, wildcard)) continue;
    found.attribute = directory
                          ? kAttrDirectory
                          : static_cast<std::uint8_t>(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    found.size = directory || data.nFileSizeHigh != 0 ? (directory ? 0 : 0xFFFFFFFFu) : data.nFileSizeLow;
    PackTime(data.ftLastWriteTime, found);
    ++gSearch.count;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(gSearch.records, gSearch.records + gSearch.count, ComesBefore);
  // Two names that differ only in letter case are one name to DOS (Wine
  // shows a case-sensitive file system as it is).
  gSearch.count = static_cast<int>(
      std::unique(gSearch.records, gSearch.records + gSearch.count,
                  [](const FindRecord& a, const FindRecord& b) { return std::strcmp(a.name, b.name) == 0; }) -
      gSearch.records);
  return FindNext(record);
}

bool FindNext(FindRecord& record) {
  if (gSearch.next >= gSearch.count) return false;
  record = gSearch.records[gSearch.next++];
  return true;
}

}  // namespace tamsek::host
