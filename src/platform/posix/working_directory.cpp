// The working directory and the arguments, seen from DOS: the host root is
// drive z:, names are Shift-JIS.
#include <limits.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"
#include "platform/posix/encoding.h"

namespace tamsek::host {

bool GetWorkingDirectory(char* out, int room) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr || cwd[0] != '/') return false;
  if (std::strchr(cwd, '\\') != nullptr) return false;  // a name DOS cannot spell
  char sjis[PATH_MAX];
  if (!Utf8ToSjis(cwd, std::strlen(cwd), sjis, sizeof sjis)) return false;
  const std::size_t n = std::strlen(sjis);
  // "z:" and the path with '\' for '/' ('/' is never the second byte of a
  // two-byte character); "/" itself becomes "z:\".
  if (n + 3 > static_cast<std::size_t>(room)) return false;
  out[0] = 'z';
  out[1] = ':';
  for (std::size_t i = 0; i <= n; ++i) out[2 + i] = sjis[i] == '/' ? '\\' : sjis[i];
  return true;
}

bool ArgumentToDos(const char* arg, char* out, int room) {
  const std::size_t n = std::strlen(arg);
  if (Utf8ToSjis(arg, n, out, static_cast<std::size_t>(room))) return true;
  // Not UTF-8 text the program can spell: keep the bytes; opening such a
  // name then fails with the usual message.
  if (n >= static_cast<std::size_t>(room)) return false;
  std::memcpy(out, arg, n + 1);
  return true;
}

}  // namespace tamsek::host
