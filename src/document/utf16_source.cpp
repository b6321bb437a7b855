/*
 * Decodes UTF-16 one character at a time into UTF-8 in WorkBuffer, then copies the result back
 * over the source. The separate buffer matters because a two-byte unit can become three bytes,
 * which would overwrite input not yet read. Success and failure both zero the scratch that was
 * used.
 */
#include "document/utf16_source.h"

#include <cstring>

#include "text/cp932.h"

namespace tamsek {

bool BeginsWithUtf16Mark(const char* text, int n) {
  if (n < 2) return false;
  const auto a = static_cast<unsigned char>(text[0]);
  const auto b = static_cast<unsigned char>(text[1]);
  return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF);
}

int ConvertUtf16Source(JobBuffers& job, int n, Utf8Stop& stop) {
  const auto* in = reinterpret_cast<const unsigned char*>(job.DocumentBuffer);
  char* out = job.WorkBuffer;  // scratch, cleared again below
  const bool bigEndian = n >= 2 && in[0] == 0xFE && in[1] == 0xFF;
  int i = BeginsWithUtf16Mark(job.DocumentBuffer, n) ? 2 : 0;
  const auto unitAt = [in, bigEndian](int k) -> char32_t {
    return bigEndian ? (in[k] << 8 | in[k + 1]) : (in[k + 1] << 8 | in[k]);
  };
  int o = 0;
  unsigned line = 1;
  unsigned column = 1;
  while (i < n) {
    // An odd last byte has no partner, so it stops the conversion below instead of being read past
    // n.
    char32_t c = i + 1 < n ? unitAt(i) : kNoCharacter;
    int taken = 2;
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < n && unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
      taken = 4;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kNoCharacter;
    }
    if (c == kNoCharacter) {
      stop = {line, column, kNoCharacter};
      std::memset(out, 0, static_cast<std::size_t>(o));
      return -1;
    }
    i += taken;
    if (c == 0x1A) break;
    // Skipped before the column moves, so dropped units don't shift a reported position.
    if (c == U'\r' || c == 0) continue;
    o += PutUtf8(c, out + o);
    if (c == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // The UTF-8 may be longer than the UTF-16 was: all of it is cleared.
  const int cleared = o > n ? o : n;
  std::memcpy(job.DocumentBuffer, out, static_cast<std::size_t>(o));
  // At least one zero follows the text: n 10 and o 4 clear seven bytes, n 4 and o 6 one.
  std::memset(job.DocumentBuffer + o, 0, static_cast<std::size_t>(cleared + 1 - o));
  std::memset(out, 0, static_cast<std::size_t>(o));
  return o;
}

}  // namespace tamsek
