#include "document/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamsek {
namespace {

// The plain reading of FindAny.
const char* FirstOf(const char* p, const char* end, const char* set, std::size_t setSize) {
  for (; p < end; ++p) {
    if (std::memchr(set, *p, setSize) != nullptr) return p;
  }
  return end;
}

// Every start alignment and length across a few blocks, with one byte of the
// set placed before, inside or after the range (a hit outside it must not
// count), and with none at all.
TEST(FindAny, AgreesWithAByteLoopAtEveryAlignment) {
  alignas(16) char buffer[96];
  const char set[] = {'<', '\t', '\0'};
  for (int start = 0; start < 32; ++start) {
    for (int length = 0; length <= 48; ++length) {
      for (int hit = -1; hit < 96; ++hit) {
        for (const char c : set) {
          std::memset(buffer, 'x', sizeof buffer);
          if (hit >= 0) buffer[hit] = c;
          const char* p = buffer + start;
          const char* end = p + length;
          ASSERT_EQ((FindAny<'<', '\t', '\0'>(p, end)), FirstOf(p, end, set, sizeof set))
              << "start " << start << " length " << length << " hit " << hit << " byte " << int(c);
          if (hit < 0) break;
        }
      }
    }
  }
}

TEST(FindAny, FindsTheFirstOfSeveralAndOnlyTheGivenBytes) {
  // Whole blocks: the search reads the rest of the block past the end, which
  // must lie inside the array (a compiler may fold a read past it away).
  alignas(16) char text[32] = "ab\x81<cd>e f\tg";
  const char* end = text + std::strlen(text);
  EXPECT_EQ((FindAny<'>', ' '>(text, end)), text + 6);
  EXPECT_EQ(FindAny<' '>(text, end), text + 8);
  EXPECT_EQ(FindAny<'\n'>(text, end), end);
  EXPECT_EQ((FindAny<'<', '>'>(text + 4, end)), text + 6);
  EXPECT_EQ(FindAny<'\x81'>(text, end), text + 2);
}

// A scan that goes on from each stop it found gives every stop of the range
// in order, and then the end, whatever the alignment, however the stops
// fall across blocks and however far a caller skips ahead between calls.
TEST(BlockScan, GivesEveryStopInTurnAtEveryAlignment) {
  alignas(16) char buffer[112];
  const char set[] = {'<', '>'};
  for (int start = 0; start < 16; ++start) {
    for (int length : {0, 1, 15, 16, 17, 40, 80}) {
      for (int pattern = 0; pattern < 24; ++pattern) {
        std::memset(buffer, 'x', sizeof buffer);
        // Stops at spacings that put pairs inside a block, at both ends of
        // one, and in blocks further on, and one just past the range.
        for (int k = pattern % 5; k < start + length + 8; k += 1 + (k * 7 + pattern) % 19) {
          if (k < static_cast<int>(sizeof buffer)) buffer[k] = k % 2 == 0 ? '<' : '>';
        }
        const char* p = buffer + start;
        const char* const end = p + length;
        const int skips[] = {0, 2, 37};  // bytes a caller skips after a stop
        const int skip = skips[pattern % 3];
        BlockScan<ByteMatches<'<', '>'>> scan(p);
        for (const char* q = p;;) {
          const char* found = scan.Next(q, end);
          ASSERT_EQ(found, FirstOf(q, end, set, sizeof set))
              << "start " << start << " length " << length << " pattern " << pattern;
          if (found == end) break;
          q = found + 1 + skip < end ? found + 1 + skip : end;
        }
      }
    }
  }
}

// Bytes taken as unsigned: the high bytes of two-byte characters are above
// every control byte, whatever the sign of char.
TEST(BytesUpTo, MarksTheBytesAtOrBelowTheTop) {
  alignas(16) const char block[16] = {'\0',   '\x01', '\t',   '\n',   '\x0b', ' ',    '<',    'a',
                                      '\x7f', '\x80', '\x81', '\x9f', '\xe0', '\xfc', '\xff', '\n'};
  EXPECT_EQ(BytesUpTo<'\n'>(block), 0x800fu);
  EXPECT_EQ(BytesUpTo<'\0'>(block), 0x0001u);
  EXPECT_EQ(BytesUpTo<'<'>(block), 0x807fu);
}

}  // namespace
}  // namespace tamsek
