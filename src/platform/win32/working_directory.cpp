// The working directory and the arguments, seen from DOS: Windows' own
// drives, names in Shift-JIS. A name that CP932 cannot spell is taken in its
// short form where the volume keeps one, as DOS programs always saw it.
#include <windows.h>
// (shellapi.h needs windows.h before it)
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/host.h"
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

// main gets its arguments in the ANSI code page, which loses every
// character outside it; the wide command line has them all. An argument
// is known by its place in argv as the program started, kept before main
// runs (an option parser may reorder argv).
struct Arguments {
  int count = 0;
  char** narrow = nullptr;
  wchar_t** wide = nullptr;
};

Arguments TakeArguments() {
  Arguments a;
  int wideCount = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide == nullptr || wideCount != __argc) return a;  // parsed another way: the ANSI form it is
  a.count = __argc;
  a.narrow = static_cast<char**>(std::malloc(sizeof(char*) * static_cast<std::size_t>(__argc)));
  if (a.narrow == nullptr) return Arguments{};
  std::memcpy(a.narrow, __argv, sizeof(char*) * static_cast<std::size_t>(__argc));
  a.wide = wide;
  return a;
}

const Arguments gArguments = TakeArguments();

}  // namespace

bool GetWorkingDirectory(char* out, int room) {
  static wchar_t cwd[kRoom];
  const DWORD n = GetCurrentDirectoryW(kRoom, cwd);
  // A drive letter, ':' and '\': a share (\\server\share) has no drive to
  // give the program.
  if (n == 0 || n >= kRoom || n < 3 || cwd[1] != L':' || cwd[2] != L'\\') return false;
  return PathToDos(cwd, out, room);
}

bool ArgumentToDos(const char* arg, char* out, int room) {
  for (int i = 0; i < gArguments.count; ++i) {
    if (gArguments.narrow[i] == arg) return PathToDos(gArguments.wide[i], out, room);
  }
  // Not one of main's own: its bytes as they are, so that opening such a
  // name fails with the usual message.
  const std::size_t n = std::strlen(arg);
  if (n >= static_cast<std::size_t>(room)) return false;
  std::memcpy(out, arg, n + 1);
  return true;
}

}  // namespace tamsek::host
