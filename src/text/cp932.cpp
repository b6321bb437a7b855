/*
 * Converts one character at a time between CP932 bytes, Unicode code points and UTF-8 bytes. The
 * CP932 directions read generated tables, the UTF-8 ones are bit arithmetic, and no state is kept
 * between calls. Both decoders read p[0] before looking at n, so n must be at least 1.
 */
#include "text/cp932.h"

#include <algorithm>

#include "cp932_tables.h"  // generated at build time
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// Closes the gap between the two lead ranges: 0x9F gives row 30 and 0xE0 row 31.
int LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }
// Trail 0x7F is skipped: 0x7E gives column 62 and 0x80 column 63.
int TrailIndex(unsigned char trail) { return trail <= 0x7E ? trail - 0x40 : trail - 0x80 + 63; }

}  // namespace

char32_t Cp932ToUnicode(const char* p, std::size_t n, int* length) {
  const auto lead = static_cast<unsigned char>(p[0]);
  if (n >= 2 && IsLeadByte(lead)) {
    const auto trail = static_cast<unsigned char>(p[1]);
    if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) {
      *length = 2;
      const char32_t u = cp932::kDouble[LeadIndex(lead)][TrailIndex(trail)];
      // An unmapped pair still has length 2, so its trail is not read again as a character.
      return u != 0 ? u : kNoCharacter;
    }
  }
  *length = 1;
  return cp932::kSingleMapped[lead] ? cp932::kSingle[lead] : kNoCharacter;
}

int UnicodeToCp932(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  // The search key is 16 bits wide: without this test 0x10041 would be looked up as 0x41.
  if (c > 0xFFFF) return 0;
  const auto* begin = cp932::kReverseUnicode;
  const auto* end = begin + cp932::kReverseCount;
  const auto* at = std::lower_bound(begin, end, static_cast<std::uint16_t>(c));
  if (at == end || *at != c) return 0;
  const std::uint16_t code = cp932::kReverseCode[at - begin];
  if (code < 0x100) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  out[0] = static_cast<char>(code >> 8);
  out[1] = static_cast<char>(code & 0xFF);
  return 2;
}

// Both bytes must already be a valid pair, as the indexes are not checked here.
bool ShownOneColumnWide(unsigned char lead, unsigned char trail) {
  return cp932::kDoubleNarrow[LeadIndex(lead)][TrailIndex(trail)] != 0;
}

int PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past
// U+10FFFF.
char32_t TakeUtf8(const char* p, std::size_t n, int* length) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  *length = 1;
  if (b0 < 0x80) return b0;
  int need;
  char32_t c;
  char32_t least;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, c = b0 & 0x07, least = 0x10000;
  } else {
    return kNoCharacter;
  }
  // A sequence cut short by the end fails with length 1.
  if (static_cast<std::size_t>(need) >= n) return kNoCharacter;
  for (int k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(p[k]);
    if ((b & 0xC0) != 0x80) return kNoCharacter;
    // E3 81 82 goes 0x3, 0xC1, 0x3042.
    c = (c << 6) | (b & 0x3F);
  }
  // E0 80 80 decodes to 0, below its least 0x800, and is refused as overlong.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNoCharacter;
  *length = need + 1;
  return c;
}

}  // namespace tamsek
