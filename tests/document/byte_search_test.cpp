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

}  // namespace
}  // namespace tamsek
