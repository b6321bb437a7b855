#include "browser/shown_text.h"

#include "console/console_sink.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// Fills out with up to room - 1 shown bytes from p on (no terminator) and
// returns their number; p is left at the first byte not taken.
std::size_t TakeShown(const char*& p, char* out, std::size_t room) {
  std::size_t n = 0;
  while (*p != '\0') {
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
  return n;
}

}  // namespace

void CopyShownText(const char* text, char* out, std::size_t room) {
  if (room == 0) return;
  out[TakeShown(text, out, room)] = '\0';
}

void WriteShownText(const char* text) {
  char shown[256];
  while (*text != '\0') ConsoleWrite(shown, TakeShown(text, shown, sizeof shown));
}

}  // namespace tamsek
