#include "platform/posix/host_name.h"

#include <cstring>

#include "document/two_byte_char.h"
#include "platform/posix/encoding.h"

namespace tamsek::host {

namespace {

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

bool HostNameToSjis(const char* name, std::size_t n, char* out, std::size_t room) {
  if (!Utf8ToSjis(name, n, out, room)) return false;
  const std::size_t sjisLen = std::strlen(out);
  if (sjisLen == n && std::memcmp(name, out, n) == 0) return true;  // ASCII
  char back[3 * kHostNameRoom];
  if (!SjisToUtf8(out, sjisLen, back, sizeof back)) return false;
  const std::size_t backLen = std::strlen(back);
  if (backLen == n && std::memcmp(back, name, n) == 0) return true;
  // One character at a time, in the name, the Shift-JIS form and back.
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t k = 0;
  while (i < n && j < backLen && k < sjisLen) {
    const std::size_t a = Utf8Length(static_cast<unsigned char>(name[i]));
    const std::size_t b = Utf8Length(static_cast<unsigned char>(back[j]));
    const std::size_t s = IsTwoByteChar(out + k) ? 2 : 1;
    const bool same = a == b && i + a <= n && std::memcmp(name + i, back + j, a) == 0;
    if (!same && s != 2) return false;
    i += a;
    j += b;
    k += s;
  }
  return i == n && j == backLen && k == sjisLen;
}

}  // namespace tamsek::host
