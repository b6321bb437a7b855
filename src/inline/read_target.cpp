#include "inline/read_target.h"

#include "text/find_bytes.h"
#include "text/markup_rules.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// The bytes of a telephone number: digits, ':' (0x30 to 0x3A), '-', '#'
// and '*'.
constexpr bool IsTelephoneByte(char c) { return (c >= '0' && c <= ':') || c == '-' || c == '#' || c == '*'; }
using Entities = BytesOf<kAttributeEntities>;

}  // namespace

// A chunk at a time: the kinds of byte of each chunk as bits, kept where
// they lie in the target. Only the bytes from 0x80 up are looked at one by
// one.
TargetBytes ReadTargetByChunks(const char* target, int n) {
  TargetBytes found;
  const char* const end = target + n;
  for (const char* chunk = target; chunk < end; chunk += kChunk) {
    const unsigned in = end - chunk < kChunk ? FirstBytes(static_cast<int>(end - chunk)) : 0xffffu;
    const Chunk c = Chunk::Load(chunk);
    found.other |= ~(c.Within<'0', ':'>() | c.Any<'-', '#', '*'>()) & in;
    found.at |= c.Any<'@'>() & in;
    found.dot |= c.Any<'.'>() & in;
    found.entity |= Entities::In(c) & in;
    for (unsigned high = c.High() & in; high != 0; high &= high - 1) {
      found.wide |= !IsSingleByteChar(static_cast<unsigned char>(chunk[FirstOf(high)]));
    }
  }
  return found;
}

TargetBytes ReadTargetByBytes(const char* target, int n) {
  TargetBytes found;
  for (int k = 0; k < n; ++k) {
    const char c = target[k];
    found.wide |= !IsSingleByteChar(static_cast<unsigned char>(c));
    found.at |= c == '@';
    found.other |= !IsTelephoneByte(c);
    found.dot |= c == '.';
    found.entity |= Entities::Is(c);
  }
  return found;
}

}  // namespace tamsek
