/*
 * Copies text character by character, blanking control bytes, until its NUL or a full buffer.
 */
#include "text/shown_text.h"

#include "text/two_byte_char.h"

namespace tamsek {

std::size_t TakeShownText(const char*& p, char* out, std::size_t room) {
  std::size_t n = 0;
  while (*p != '\0') {
    if (IsTwoByteChar(p)) {
      // At n = 0 a pair needs room 3, as one byte stays free for a terminator.
      if (n + 2 >= room) break;
      out[n++] = p[0];
      out[n++] = p[1];
      p += 2;
      continue;
    }
    if (n + 1 >= room) break;
    const auto b = static_cast<unsigned char>(*p++);
    out[n++] = (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) ? ' ' : static_cast<char>(b);
  }
  return n;
}

void CopyShownText(const char* text, char* out, std::size_t room) {
  // Even empty text needs a byte for its NUL.
  if (room == 0) return;
  out[TakeShownText(text, out, room)] = '\0';
}

}  // namespace tamsek
