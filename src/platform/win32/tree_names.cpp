// The names a walk through a tree of sources needs from Windows: how a
// file is spelled on the volume, whether a name is a reparse point (a
// symbolic link or a junction), and the names the search cannot show.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/host.h"
#include "platform/win32/encoding.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

namespace {

// An empty name counts too: it is what LastName leaves of an empty path, of "C:" or of one that
// ends in a separator.
bool IsDotName(const wchar_t* name) {
  return name[0] == L'\0' || (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')));
}

// A colon parts the name only in second place, so "C:a.txt" gives "a.txt". The result points into
// the path given.
const wchar_t* LastName(const wchar_t* path) {
  const wchar_t* base = path;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/' || (*p == L':' && p == path + 1)) base = p + 1;
  }
  return base;
}

// At least one character must stand before the dot: "a.TXT" passes, ".txt" does not.
bool EndsInTxt(const wchar_t* name) {
  const std::size_t n = std::wcslen(name);
  return n > 4 && name[n - 4] == L'.' && CompareStringOrdinal(name + n - 3, 3, L"txt", 3, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool HostSpelling(const char* dosPath, char* out, int room) {
  wchar_t path[kHostPathRoom];
  if (room <= 0 || !ToHostPath(dosPath, path, kHostPathRoom)) return false;
  wchar_t full[kHostPathRoom];
  const wchar_t* base = LastName(path);
  // A search for such a path would not give the folder's own name, so the path is made absolute
  // first and its last part taken.
  if (IsDotName(base)) {
    const DWORD n = GetFullPathNameW(path[0] != L'\0' ? path : L".", kHostPathRoom, full, nullptr);
    if (n == 0 || n >= kHostPathRoom) return false;
    std::size_t len = std::wcslen(full);
    while (len > 0 && full[len - 1] == L'\\') full[--len] = L'\0';
    base = LastName(full);
    // A drive's root has no name: "C:\" is cut to "C:", and the answer is an empty string with
    // true.
    if (*base == L'\0' || (len == 2 && full[1] == L':')) {
      out[0] = '\0';
      return true;
    }
    std::wmemmove(path, full, len + 1);
    base = LastName(path);
  }
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(path, &found);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    return WideToSjis(found.cFileName, std::wcslen(found.cFileName), out, static_cast<std::size_t>(room));
  }
  // Nothing found under that path: the name is given back as the path spells it.
  return WideToSjis(base, std::wcslen(base), out, static_cast<std::size_t>(room));
}

bool IsLink(const char* dosPath) {
  wchar_t path[kHostPathRoom];
  if (!ToHostPath(dosPath, path, kHostPathRoom)) return false;
  // These are the attributes of the link itself, not of what it points to.
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The name told is UTF-8 in a local buffer, so it holds only during the call; n leaves out the
// final zero.
void TellNamesWithoutDosForm(const char* dosDirectory, void (*tell)(const char* hostName, std::size_t n)) {
  wchar_t pattern[kHostPathRoom];
  // Three places are kept back for the '\', the '*' and the final zero.
  if (!ToHostPath(dosDirectory, pattern, kHostPathRoom - 3)) return;
  std::size_t len = std::wcslen(pattern);
  if (len > 0 && pattern[len - 1] != L'\\' && pattern[len - 1] != L':') pattern[len++] = L'\\';
  pattern[len++] = L'*';
  pattern[len] = L'\0';
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const wchar_t* name = found.cFileName;
    // In a do-while, continue still runs FindNextFileW, so a skipped name does not stall the walk.
    if (name[0] == L'.' || (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!folder && !EndsInTxt(name)) continue;
    char sjis[1024];
    // A name that converts is passed over; only those that fail are told.
    if (WideToSjis(name, std::wcslen(name), sjis, sizeof sjis)) continue;
    char utf8[1024];
    // The count includes the final zero: 0 is a failure, 1 an empty name.
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n > 1) tell(utf8, static_cast<std::size_t>(n - 1));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace tamsek::host
