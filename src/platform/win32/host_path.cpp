#include "platform/win32/host_path.h"

#include <cstring>

#include "platform/win32/encoding.h"

namespace tamsek::host {

bool ToHostPath(const char* dosPath, wchar_t* out, std::size_t room) {
  // A 0x5C that is the second byte of a two-byte character is part of that
  // character: the conversion keeps it inside, and only a single-byte '/'
  // remains to be turned round.
  if (!SjisToWide(dosPath, std::strlen(dosPath), out, room)) return false;
  for (wchar_t* p = out; *p != L'\0'; ++p) {
    if (*p == L'/') *p = L'\\';
  }
  return true;
}

}  // namespace tamsek::host

namespace tamsek::host {

// The file system finds names without regard to case itself: a run of many
// jobs keeps nothing.
void BeginBatch() {}
void EndBatch() {}

}  // namespace tamsek::host
