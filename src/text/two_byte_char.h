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

}  // namespace tamsek
