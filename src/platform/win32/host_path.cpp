#include "platform/win32/host_path.h"

#include <cstring>
#include <cwchar>

#include "platform/ascii_case.h"
#include "platform/win32/dos_listing.h"
#include "platform/win32/encoding.h"

namespace tamsek::host {

namespace {

// Listings for lookups stand apart from the search's, which a lookup may
// come between the steps of.
DosListing gLookup;

// The long stem that `name` (one component: an alias stem such as
// NEWSLE~1 and any extension) stands for in the directory `dir` (a host
// path up to and with its '\'), or nullptr; its length in *len.
const wchar_t* LongStemOf(const wchar_t* dir, const wchar_t* name, std::size_t n, std::size_t* len) {
  char dosName[32];
  if (!WideToSjis(name, n, dosName, sizeof dosName)) return nullptr;
  const std::size_t stem = std::strcspn(dosName, ".");
  if (!ReadDosListing(dir, gLookup)) return nullptr;
  for (int i = 0; i < gLookup.count; ++i) {
    const ListedEntry& e = gLookup.entries[i];
    const char* listed = e.record.name;
    if (e.longStem == kNoLongStem || std::strcspn(listed, ".") != stem || !EqualFolded(listed, dosName, stem)) continue;
    *len = e.longStemLen;
    return gLookup.stems + e.longStem;
  }
  return nullptr;
}

}  // namespace

bool ToHostPath(const char* dosPath, wchar_t* out, std::size_t room) {
  // A 0x5C that is the second byte of a two-byte character is part of that
  // character: the conversion keeps it inside, and only a single-byte '/'
  // remains to be turned round.
  if (!SjisToWide(dosPath, std::strlen(dosPath), out, room)) return false;
  for (wchar_t* p = out; *p != L'\0'; ++p) {
    if (*p == L'/') *p = L'\\';
  }
  if (std::wcschr(out, L'~') == nullptr) return true;

  // An alias, wherever it stands, names its long stem: DOCUME~1 is
  // Documents, and NEWSLE~1.HTM (the page of NEWSLE~1.TXT) newsletter.htm.
  wchar_t path[kHostPathRoom];
  if (std::wcslen(out) >= kHostPathRoom) return false;
  std::wcscpy(path, out);
  std::size_t used = 0;
  for (const wchar_t* p = path; *p != L'\0';) {
    const wchar_t* end = p;
    while (*end != L'\0' && *end != L'\\') ++end;
    const std::size_t n = static_cast<std::size_t>(end - p);
    std::size_t stemLen = 0;
    const wchar_t* stem = nullptr;
    if (n > 0 && std::wmemchr(p, L'~', n) != nullptr && !(n == 2 && p[1] == L':')) {
      out[used] = L'\0';
      stem = LongStemOf(out, p, n, &stemLen);
    }
    if (stem != nullptr) {
      const wchar_t* dot = p;
      while (dot < end && *dot != L'.') ++dot;
      const std::size_t ext = static_cast<std::size_t>(end - dot);
      if (used + stemLen + ext >= room) return false;
      std::wmemcpy(out + used, stem, stemLen);
      std::wmemcpy(out + used + stemLen, dot, ext);
      used += stemLen + ext;
    } else {
      if (used + n >= room) return false;
      std::wmemcpy(out + used, p, n);
      used += n;
    }
    if (*end == L'\\') {
      if (used + 1 >= room) return false;
      out[used++] = L'\\';
      ++end;
    }
    p = end;
  }
  out[used] = L'\0';
  return true;
}

}  // namespace tamsek::host
