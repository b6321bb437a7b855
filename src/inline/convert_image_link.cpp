#include "inline/convert_image_link.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
#include "document/two_byte_char.h"
#include "inline/escape_plain_text.h"

namespace tamsek {

namespace {

// ".gif>" or ".jpg>", ASCII letters in any case. Every byte compared is a
// letter or punctuation, so setting bit 5 folds exactly the capitals.
bool HasImageEnding(const char* segment, int length) {
  if (length < 5) return false;
  const char* e = segment + length - 5;
  if (e[0] != '.' || e[4] != '>') return false;
  const char a = static_cast<char>(e[1] | 0x20);
  const char b = static_cast<char>(e[2] | 0x20);
  const char c = static_cast<char>(e[3] | 0x20);
  return (a == 'g' && b == 'i' && c == 'f') || (a == 'j' && b == 'p' && c == 'g');
}

// A name with a two-byte character in it is no file name the handsets take.
bool HoldsTwoByteChar(const char* p, int n) {
  for (const char* end = p + n; p < end; ++p) {
    if (IsTwoByteChar(p)) return true;
  }
  return false;
}

}  // namespace

int ConvertImageLink(const char* segment, int length, ByteSink& out) {
  if (length > kImageLimit) {
    ConsoleWrite(esc::kYellow);
    ConsolePrint(text::kImageTooLong.sjis.data(), static_cast<unsigned>(length));
    return 0;
  }
  // Tested in this order, the segment ends in '>', which pairs with nothing:
  // the search for a two-byte character needs no byte after it.
  if (!HasImageEnding(segment, length) || HoldsTwoByteChar(segment + 1, length - 1)) {
    return EscapePlainText(segment, length, out, 0);
  }
  // The name goes in as typed, without escaping.
  const int start = out.Length();
  out.Append("<IMG SRC=\"");
  out.Append(segment + 1, length - 2);
  out.Append("\">");
  return out.Length() - start;
}

}  // namespace tamsek
