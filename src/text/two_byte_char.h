// The Shift-JIS two-byte character test. Every scan that looks for a
// backslash or a letter steps over such a pair whole.
#pragma once

namespace tamsek {

constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// 1 when the byte at p is a lead byte and the byte after it a trail byte.
// Reads p[1], which at the end of a string is the terminator.
constexpr int IsTwoByteChar(const char* p) {
  return IsLeadByte(static_cast<unsigned char>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1])) ? 1 : 0;
}

// A whole character of one byte: ASCII or half-width katakana. Every other
// byte from 0x80 up is part of a two-byte character or of none.
constexpr bool IsSingleByteChar(unsigned char b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

// Whether the last byte before `end` is a lead byte without its second
// byte, reading by characters from `begin` (where a character starts).
// A character always begins after a byte that is not a lead byte, and a
// lead byte pairs with any lead byte after it, so only the run of lead
// bytes at the end is counted: an odd run leaves its last byte alone.
constexpr bool EndsInLoneLead(const char* begin, const char* end) {
  const char* p = end;
  while (p > begin && IsLeadByte(static_cast<unsigned char>(p[-1]))) --p;
  return (end - p) % 2 == 1;
}

}  // namespace tamsek
