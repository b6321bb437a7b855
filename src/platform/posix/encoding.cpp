#include "platform/posix/encoding.h"

#include <cstdint>
#include <cstring>

#include "text/cp932.h"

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

}  // namespace

bool SjisToUtf8(const char* in, std::size_t n, char* out, std::size_t room) {
  if (IsAscii(in, n)) return CopyAscii(in, n, out, room);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n;) {
    int length;
    const char32_t c = Cp932ToUnicode(in + i, n - i, &length);
    if (c == kNoCharacter || o + 4 >= room) return false;
    o += static_cast<std::size_t>(PutUtf8(c, out + o));
    i += static_cast<std::size_t>(length);
  }
  out[o] = '\0';
  return true;
}

bool Utf8ToSjis(const char* in, std::size_t n, char* out, std::size_t room) {
  if (IsAscii(in, n)) return CopyAscii(in, n, out, room);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n;) {
    int length;
    const char32_t c = TakeUtf8(in + i, n - i, &length);
    if (c == kNoCharacter || o + 2 >= room) return false;
    const int w = UnicodeToCp932(c, out + o);
    if (w == 0) return false;
    o += static_cast<std::size_t>(w);
    i += static_cast<std::size_t>(length);
  }
  out[o] = '\0';
  return true;
}

}  // namespace tamsek::host
