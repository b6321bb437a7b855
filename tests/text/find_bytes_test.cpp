#include "text/find_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamsek {
namespace {

// The plain reading of FindAny.
const char* PlainFirst(const char* p, const char* end, const char* set, std::size_t setSize) {
  for (; p < end; ++p) {
    if (std::memchr(set, *p, setSize) != nullptr) return p;
  }
  return end;
}

// Every start alignment and length across a few chunks, with one byte of
// the set placed before, inside or after the range (a hit outside it must
// not count), and with none at all; both forms of the search.
TEST(FindAny, BothFormsAgreeWithAByteLoopAtEveryAlignment) {
  // The range ends 80 bytes in at most: the slack a chunk scan reads past
  // it lies inside the array.
  alignas(16) char buffer[80 + kReadSlack];
  const char set[] = {'<', '\t', '\0'};
  using Set = AnyOf<'<', '\t', '\0'>;
  for (int start = 0; start < 32; ++start) {
    for (int length = 0; length <= 48; ++length) {
      for (int hit = -1; hit < static_cast<int>(sizeof buffer); ++hit) {
        for (const char c : set) {
          std::memset(buffer, 'x', sizeof buffer);
          if (hit >= 0) buffer[hit] = c;
          const char* p = buffer + start;
          const char* end = p + length;
          const char* expected = PlainFirst(p, end, set, sizeof set);
          ASSERT_EQ(FindByChunks<Set>(p, end), expected)
              << "start " << start << " length " << length << " hit " << hit << " byte " << int(c);
          ASSERT_EQ(FindByBytes<Set>(p, end), expected)
              << "start " << start << " length " << length << " hit " << hit << " byte " << int(c);
          if (hit < 0) break;
        }
      }
    }
  }
}

TEST(FindAny, FindsTheFirstOfSeveralAndOnlyTheGivenBytes) {
  char text[32] = "ab\x81<cd>e f\tg";
  const char* end = text + std::strlen(text);
  EXPECT_EQ((FindAny<'>', ' '>(text, end)), text + 6);
  EXPECT_EQ(FindAny<' '>(text, end), text + 8);
  EXPECT_EQ(FindAny<'\n'>(text, end), end);
  EXPECT_EQ((FindAny<'<', '>'>(text + 4, end)), text + 6);
  EXPECT_EQ(FindAny<'\x81'>(text, end), text + 2);
}

// A scan that goes on from each stop it found gives every stop of the range
// in order, and then the end, whatever the alignment, however the stops
// fall across chunks and however far a caller skips ahead between calls;
// by chunks and by bytes alike.
template <typename ScanType>
void ExpectEveryStopInTurn() {
  alignas(16) char buffer[16 + 80 + kReadSlack];
  const char set[] = {'<', '>'};
  for (int start = 0; start < 16; ++start) {
    for (int length : {0, 1, 15, 16, 17, 40, 80}) {
      for (int pattern = 0; pattern < 24; ++pattern) {
        std::memset(buffer, 'x', sizeof buffer);
        // Stops at spacings that put pairs inside a chunk, at both ends of
        // one, and in chunks further on, and one just past the range.
        for (int k = pattern % 5; k < start + length + 8; k += 1 + (k * 7 + pattern) % 19) {
          if (k < static_cast<int>(sizeof buffer)) buffer[k] = k % 2 == 0 ? '<' : '>';
        }
        const char* p = buffer + start;
        const char* const end = p + length;
        const int skips[] = {0, 2, 37};  // bytes a caller skips after a stop
        const int skip = skips[pattern % 3];
        ScanType scan(p);
        for (const char* q = p;;) {
          const char* found = scan.Next(q, end);
          ASSERT_EQ(found, PlainFirst(q, end, set, sizeof set))
              << "start " << start << " length " << length << " pattern " << pattern;
          if (found == end) break;
          q = found + 1 + skip < end ? found + 1 + skip : end;
        }
      }
    }
  }
}

TEST(Scan, GivesEveryStopInTurnAtEveryAlignment) {
  ExpectEveryStopInTurn<ChunkScan<AnyOf<'<', '>'>>>();
  ExpectEveryStopInTurn<ByteScan<AnyOf<'<', '>'>>>();
}

// The bytes of a table's rows are the stops of its scan.
TEST(Scan, BytesOfATableAreItsRowsAndTheBytesAdded) {
  struct Row {
    char byte;
  };
  static constexpr Row kRows[] = {{'a'}, {'&'}};
  using Set = BytesOf<kRows, ' '>;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(Set::Is(c), c == 'a' || c == '&' || c == ' ') << b;
  }
}

}  // namespace
}  // namespace tamsek
