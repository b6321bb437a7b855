#include "document/encode_page.h"

#include <cstring>

#include "console/texts.h"
#include "document/substitute_character.h"
#include "text/cp932.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

constexpr char kOpening[] = "<HTML><HEAD>";
constexpr int kOpeningLength = static_cast<int>(sizeof kOpening) - 1;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kGeta = 0x3013;  // 〓

// Static, as a job allocates nothing; each character adds at most 12 bytes
// ("&#x10FFFF;"), so a piece is handed on before it could overflow.
char gPiece[16384];
// A character starts at offset 16367 at the latest, so with 12 bytes it ends by 16379 of the
// 16384.
constexpr int kPieceFull = static_cast<int>(sizeof gPiece) - 16;

int PutReference(char32_t c, char* out) {
  char digits[8];
  int n = 0;
  do {
    // The lowest digit comes first, 0x1F389 giving 9, 8, 3, F, 1, so the digits are written out
    // backwards below.
    digits[n++] = "0123456789ABCDEF"[c & 0xF];
    c >>= 4;
  } while (c != 0);
  int o = 0;
  out[o++] = '&';
  out[o++] = '#';
  out[o++] = 'x';
  while (n > 0) out[o++] = digits[--n];
  out[o++] = ';';
  return o;
}

// The character at p as the page's encoding writes it; its length in the
// page in *taken.
int PutCharacter(const char* p, const char* end, PageEncoding encoding, bool inTag, char* out, int* taken) {
  const auto lead = static_cast<unsigned char>(p[0]);
  if (end - p >= 2 && IsTwoByteChar(p)) {
    *taken = 2;
    bool substituted = false;
    const char32_t stood = StandInCharacter(lead, static_cast<unsigned char>(p[1]), substituted);
    if (stood != 0) {
      if (substituted && !inTag) return PutReference(stood, out);
      if (substituted && encoding == PageEncoding::kUtf8) return PutUtf8(kGeta, out);
      if (substituted) {
        std::memcpy(out, text::kGetaMark.sjis.data(), 2);
        return 2;
      }
      if (encoding == PageEncoding::kUtf8) return PutUtf8(stood, out);
      return UnicodeToCp932(stood, out);
    }
  }
  if (encoding == PageEncoding::kShiftJis) {
    *taken = end - p >= 2 && IsTwoByteChar(p) ? 2 : 1;
    std::memcpy(out, p, static_cast<std::size_t>(*taken));
    return *taken;
  }
  if (lead < 0x80) {
    *taken = 1;
    out[0] = p[0];
    return 1;
  }
  const char32_t c = Cp932ToUnicode(p, static_cast<std::size_t>(end - p), taken);
  return PutUtf8(c == kNoCharacter ? kReplacement : c, out);
}

}  // namespace

bool PageNeedsEncoding(PageEncoding encoding) { return encoding == PageEncoding::kUtf8 || AnyStandIn(); }

long EncodePage(const char* page, int length, PageEncoding encoding, bool (*put)(const char* bytes, int n)) {
  const char* p = page;
  const char* const end = page + length;
  long total = 0;
  int o = 0;
  if (encoding == PageEncoding::kUtf8 && length >= kOpeningLength && std::memcmp(page, kOpening, kOpeningLength) == 0) {
    std::memcpy(gPiece, kOpening, kOpeningLength);
    std::memcpy(gPiece + kOpeningLength, kUtf8Head, sizeof kUtf8Head - 1);
    o = kOpeningLength + static_cast<int>(sizeof kUtf8Head) - 1;
    p += kOpeningLength;
  }
  bool inTag = false;
  while (p < end) {
    // Runs of ASCII go as they are.
    while (p < end && o < kPieceFull && static_cast<unsigned char>(*p) < 0x80) {
      if (*p == '<') inTag = true;
      if (*p == '>') inTag = false;
      gPiece[o++] = *p++;
    }
    if (p < end && o < kPieceFull) {
      int taken;
      o += PutCharacter(p, end, encoding, inTag, gPiece + o, &taken);
      // Stepping over a pair whole keeps a trail byte below 0x80 from being taken for ASCII by the
      // run above.
      p += taken;
    }
    // The part-filled last piece goes out here too. When put fails, the pieces before it have
    // already been delivered.
    if (o >= kPieceFull || p == end) {
      if (o > 0 && !put(gPiece, o)) return -1;
      total += o;
      o = 0;
    }
  }
  if (o > 0) {  // the head of a page that ends there
    if (!put(gPiece, o)) return -1;
    total += o;
  }
  return total;
}

}  // namespace tamsek
