// Bytes of an existing file, for the test before a page replaces it.
#include <windows.h>

#include "platform/host.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

int ReadFileBytes(const char* dosPath, bool fromEnd, char* out, int room) {
  wchar_t path[kHostPathRoom];
  if (!ToHostPath(dosPath, path, kHostPathRoom)) return kNoRegularFile;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kNoRegularFile;
  const HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kUnreadableFile;
  // A device (CON, NUL, a COM port) or a pipe is written as it is.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kNoRegularFile;
  }
  LARGE_INTEGER size{};
  if (fromEnd && GetFileSizeEx(h, &size) && size.QuadPart > room) {
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - room;
    SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  }
  int n = 0;
  while (n < room) {
    DWORD got = 0;
    if (!ReadFile(h, out + n, static_cast<DWORD>(room - n), &got, nullptr)) {
      CloseHandle(h);
      return kUnreadableFile;
    }
    if (got == 0) break;
    n += static_cast<int>(got);
  }
  CloseHandle(h);
  return n;
}

}  // namespace tamsek::host
