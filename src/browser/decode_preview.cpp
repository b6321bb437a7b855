/*
 * Turns the opening bytes of a text into Shift-JIS for the list. PreviewReadsEveryByte is asked
 * first, then PreviewBytesToRead sets how much to read, and DecodePreview takes the bytes with
 * that first answer and picks the UTF-16, UTF-8 or plain copying path. Both decoders put
 * characters through PutShiftJis, so their output ends on a whole character when room runs out.
 */
#include "browser/decode_preview.h"

#include <cstring>

#include "console/texts.h"
#include "document/utf16_source.h"
#include "document/utf8_source.h"
#include "text/cp932.h"

namespace tamsek {

namespace {

// One character into out as Shift-JIS, 〓 where it has none; false when
// it does not fit.
bool PutShiftJis(char32_t c, char* out, int& o, int room) {
  char form[2];
  int w = UnicodeToCp932(c, form);
  if (w == 0) {
    std::memcpy(form, text::kGetaMark.sjis.data(), 2);
    w = 2;
  }
  // Tested before the copy, so a two-byte form is never split and out and o stay as they were.
  if (o + w > room) return false;
  std::memcpy(out + o, form, static_cast<std::size_t>(w));
  o += w;
  return true;
}

int FromUtf8(const char* bytes, int n, char* out, int room) {
  int i = BeginsWithUtf8Mark(bytes, n) ? 3 : 0;
  int o = 0;
  while (i < n) {
    int length;
    const char32_t c = TakeUtf8(bytes + i, static_cast<std::size_t>(n - i), &length);
    if (c == kNoCharacter || !PutShiftJis(c, out, o, room)) break;
    i += length;
  }
  return o;
}

int FromUtf16(const char* bytes, int n, char* out, int room) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  const bool bigEndian = n >= 2 && in[0] == 0xFE && in[1] == 0xFF;
  // Reads two bytes, so k + 1 must be below n; the loop's i + 1 < n sees to that and drops an odd
  // last byte.
  const auto unitAt = [in, bigEndian](int k) -> char32_t {
    return bigEndian ? (in[k] << 8 | in[k + 1]) : (in[k + 1] << 8 | in[k]);
  };
  int o = 0;
  for (int i = BeginsWithUtf16Mark(bytes, n) ? 2 : 0; i + 1 < n;) {
    char32_t c = unitAt(i);
    i += 2;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && unitAt(i) >= 0xDC00 && unitAt(i) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half whose partner was
      // not read ends the preview in the branch below.
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      break;
    }
    if (c == 0x1A) break;
    if (c == U'\r' || c == 0) continue;
    if (!PutShiftJis(c, out, o, room)) break;
  }
  return o;
}

// The bytes before a character that the read cut short.
int WithoutCutCharacter(const char* bytes, int n) {
  // Three steps back are enough, as a character has at most three continuation bytes. With E3 81
  // at the end, E3 is found at back 2 but needs 3, so n - 2 is returned; E3 81 82 stays whole.
  for (int back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

}  // namespace

int PreviewBytesToRead(SourceEncoding encoding, int shown) {
  switch (encoding) {
    case SourceEncoding::kShiftJis:
      return shown;
    case SourceEncoding::kUtf8:
      return 3 * shown / 2 + 3;
    default:
      // kAuto also lands here: its encoding is not known yet, so it gets the larger UTF-16 count.
      return 2 * shown + 4;
  }
}

bool PreviewReadsEveryByte(SourceEncoding encoding, const char* start, int n) {
  return encoding == SourceEncoding::kUtf16 || (encoding == SourceEncoding::kAuto && BeginsWithUtf16Mark(start, n));
}

int DecodePreview(SourceEncoding encoding, bool everyByte, const char* bytes, int n, char* out, int room) {
  if (everyByte) return FromUtf16(bytes, n, out, room);
  const int whole = WithoutCutCharacter(bytes, n);
  const bool utf8 = encoding == SourceEncoding::kUtf8 ||
                    (encoding == SourceEncoding::kAuto && whole > 0 && LooksLikeUtf8(bytes, whole));
  if (utf8) return FromUtf8(bytes, whole, out, room);
  // Copies from n, not whole: a Shift-JIS tail can look like a cut UTF-8 character and would be
  // lost.
  const int take = n < room ? n : room;
  std::memcpy(out, bytes, static_cast<std::size_t>(take));
  return take;
}

}  // namespace tamsek
