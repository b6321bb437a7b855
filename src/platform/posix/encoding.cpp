#include "platform/posix/encoding.h"

#include <iconv.h>

#include <cstring>

namespace tamsek::host {

namespace {

bool IsAscii(const char* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(in[i]) >= 0x80) return false;
  }
  return true;
}

iconv_t Open(const char* to, const char* from) { return iconv_open(to, from); }

bool Convert(iconv_t cd, const char* in, std::size_t n, char* out, std::size_t room) {
  if (room == 0) return false;
  if (IsAscii(in, n)) {
    if (n >= room) return false;
    std::memcpy(out, in, n);
    out[n] = '\0';
    return true;
  }
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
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
  if (IsAscii(in, n)) return Convert(nullptr, in, n, out, room);
  static iconv_t cd = Open("UTF-8", "CP932");
  return Convert(cd, in, n, out, room);
}

bool Utf8ToSjis(const char* in, std::size_t n, char* out, std::size_t room) {
  if (IsAscii(in, n)) return Convert(nullptr, in, n, out, room);
  static iconv_t cd = Open("CP932", "UTF-8");
  return Convert(cd, in, n, out, room);
}

}  // namespace tamsek::host
