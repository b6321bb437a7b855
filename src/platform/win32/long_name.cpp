// The long name behind a short one: the name the volume keeps for the file.
#include <windows.h>

#include <cwchar>

#include "platform/dos_name.h"
#include "platform/host.h"
#include "platform/win32/encoding.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

bool LongName(const char* dosPath, char* out, int room) {
  wchar_t path[kHostPathRoom];
  if (room <= 0 || !ToHostPath(dosPath, path, kHostPathRoom)) return false;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return WideToSjis(found.cFileName, std::wcslen(found.cFileName), out, static_cast<std::size_t>(room)) &&
         NamedByAlias(dosPath, out);
}

}  // namespace tamsek::host
