#include "platform/posix/encoding.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace tamsek::host {

namespace {

// Eight bytes at a time: names and paths are mostly ASCII, and every name of
// a directory scan comes through here twice.
bool IsAscii(const char* in, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(in[i]) >= 0x80) return false;
  }
  return true;
}

// ASCII is the same in both encodings: it is copied.
bool CopyAscii(const char* in, std::size_t n, char* out, std::size_t room) {
  if (n >= room) return false;
  std::memcpy(out, in, n);
  out[n] = '\0';
  return true;
}

iconv_t Open(const char* to, const char* from) { return iconv_open(to, from); }

bool Convert(iconv_t cd, const char* in, std::size_t n, char* out, std::size_t room) {
  if (room == 0 || cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  std::size_t srcLeft = n;
  char* dst = out;
  std::size_t dstLeft = room - 1;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
  *dst = '\0';
  return true;
}

}  // namespace

bool SjisToUtf8(const char* in, std::size_t n, char* out, std::size_t room) {
  if (IsAscii(in, n)) return CopyAscii(in, n, out, room);
  static iconv_t cd = Open("UTF-8", "CP932");
  return Convert(cd, in, n, out, room);
}

bool Utf8ToSjis(const char* in, std::size_t n, char* out, std::size_t room) {
  if (IsAscii(in, n)) return CopyAscii(in, n, out, room);
  static iconv_t cd = Open("CP932", "UTF-8");
  return Convert(cd, in, n, out, room);
}

}  // namespace tamsek::host
