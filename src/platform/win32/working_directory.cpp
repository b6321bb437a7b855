// The working directory and the arguments, seen from DOS: Windows' own
// drives, names in Shift-JIS. A working directory that CP932 cannot spell
// is taken in its short form where the volume keeps one, as DOS programs
// always saw it; a name on the command line is refused, as on other hosts.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/host.h"
#include "platform/win32/arguments.h"
#include "platform/win32/encoding.h"

namespace tamsek::host {

namespace {

constexpr std::size_t kRoom = 32768;

// The path in Shift-JIS, or its short form; false when neither converts.
bool PathToDos(const wchar_t* path, char* out, int room) {
  if (WideToSjis(path, std::wcslen(path), out, static_cast<std::size_t>(room))) return true;
  static wchar_t shortPath[kRoom];
  const DWORD n = GetShortPathNameW(path, shortPath, kRoom);
  return n > 0 && n < kRoom && WideToSjis(shortPath, n, out, static_cast<std::size_t>(room));
}

}  // namespace

bool GetWorkingDirectory(char* out, int room) {
  static wchar_t cwd[kRoom];
  const DWORD n = GetCurrentDirectoryW(kRoom, cwd);
  // A drive letter, ':' and '\': a share (\\server\share) has no drive to
  // give the program.
  if (n == 0 || n >= kRoom || n < 3 || cwd[1] != L':' || cwd[2] != L'\\') return false;
  return PathToDos(cwd, out, room);
}

bool ArgumentToDos(const char* arg, char* out, int room, char (*missing)[8]) {
  const wchar_t* wide = WideArgument(arg);
  static wchar_t fromAnsi[kRoom];
  if (wide == nullptr) {
    // Not one of main's own: read in the ANSI code page it came in.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, arg, -1, fromAnsi, kRoom) <= 0) return false;
    wide = fromAnsi;
  }
  const std::size_t n = std::wcslen(wide);
  if (WideToSjis(wide, n, out, static_cast<std::size_t>(room))) return true;
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);  // what the failure message then says
  if (missing == nullptr) return false;
  // The first character that does not cross alone (a surrogate pair is
  // one); none when the name only did not fit.
  (*missing)[0] = '\0';
  for (std::size_t i = 0; i < n;) {
    const std::size_t length = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < n ? 2 : 1;
    char one[8];
    if (!WideToSjis(wide + i, length, one, sizeof one)) {
      const int m = WideCharToMultiByte(CP_UTF8, 0, wide + i, static_cast<int>(length), *missing, 7, nullptr, nullptr);
      (*missing)[m > 0 ? m : 0] = '\0';
      break;
    }
    i += length;
  }
  return false;
}

}  // namespace tamsek::host
