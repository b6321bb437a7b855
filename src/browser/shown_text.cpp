#include "browser/shown_text.h"

#include "document/two_byte_char.h"

namespace tamsek {

void CopyShownText(const char* text, char* out, std::size_t room) {
  if (room == 0) return;
  std::size_t n = 0;
  for (const char* p = text; *p != '\0';) {
    if (IsTwoByteChar(p)) {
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
  out[n] = '\0';
}

}  // namespace tamsek
