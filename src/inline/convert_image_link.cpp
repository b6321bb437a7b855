#include "inline/convert_image_link.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/byte_search.h"
#include "document/job_buffers.h"
#include "document/two_byte_char.h"
#include "inline/escape_attribute.h"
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

// The tag of the longest name, every byte of it escaped at its longest,
// fits where a segment's result goes.
static_assert(12 + kAttributeGrowth * (kImageLimit - 2) < kLineOutRoom);

// A name with a two-byte character in it is no file name the handsets take.
// Only a byte from 0x80 up can begin one, so only those are tested.
bool HoldsTwoByteChar(const char* p, int n) {
  const char* const end = p + n;
  BlockScan<HighBytes> scan(p);
  for (;; ++p) {
    p = scan.Next(p, end);
    if (p == end) return false;
    if (IsTwoByteChar(p)) return true;
  }
}

}  // namespace

int ConvertImageLink(const char* segment, int length, ByteSink& out) {
  if (length > kImageLimit) {
    ShowMessage(JobMessage::kImageLinkDropped, {.count = static_cast<unsigned>(length), .limit = kImageLimit});
    return 0;
  }
  // Tested in this order, the segment ends in '>', which pairs with nothing:
  // the search for a two-byte character needs no byte after it.
  const char* name = segment + 1;
  const int nameLength = length - 2;
  if (!HasImageEnding(segment, length) || HoldsTwoByteChar(name, length - 1) || HasScriptScheme(name, nameLength)) {
    return EscapePlainText(segment, length, out, 0);
  }
  // The name keeps its spaces; only what could end the value or hide an
  // entity is written as an entity.
  const int start = out.Length();
  out.Append("<IMG SRC=\"");
  EscapeAttribute(name, nameLength, out);
  out.Append("\">");
  return out.Length() - start;
}

}  // namespace tamsek
