#include "text/chunk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamsek {
namespace {

// The masks of a chunk against the byte loop they stand for, over every
// byte value (sixteen chunks of sixteen), so signedness and the one-compare
// form for two bytes one bit apart are looked at for each.
template <typename Test>
unsigned Plain(const unsigned char* bytes, Test test) {
  unsigned mask = 0;
  for (int k = 0; k < kChunk; ++k) {
    if (test(bytes[k])) mask |= 1u << k;
  }
  return mask;
}

TEST(Chunk, MasksAgreeWithAByteLoopForEveryByte) {
  unsigned char all[256];
  for (int b = 0; b < 256; ++b) all[b] = static_cast<unsigned char>(b * 7 + 3);  // every value, shuffled
  for (int at = 0; at < 256; at += kChunk) {
    const unsigned char* bytes = all + at;
    const Chunk chunk = Chunk::Load(bytes);
    EXPECT_EQ(chunk.Any<'<'>(), Plain(bytes, [](unsigned char b) { return b == '<'; }));
    EXPECT_EQ((chunk.Any<'<', '>'>()), Plain(bytes, [](unsigned char b) { return b == '<' || b == '>'; }));
    EXPECT_EQ((chunk.Any<'&', '"'>()), Plain(bytes, [](unsigned char b) { return b == '&' || b == '"'; }));
    EXPECT_EQ((chunk.Any<'R', 'C'>()), Plain(bytes, [](unsigned char b) { return b == 'R' || b == 'C'; }));
    EXPECT_EQ((chunk.Any<' ', '<', '>'>()),
              Plain(bytes, [](unsigned char b) { return b == ' ' || b == '<' || b == '>'; }));
    EXPECT_EQ(chunk.Any<'\x81'>(), Plain(bytes, [](unsigned char b) { return b == 0x81; }));
    EXPECT_EQ(chunk.AtMost<'\n'>(), Plain(bytes, [](unsigned char b) { return b <= '\n'; }));
    EXPECT_EQ(chunk.AtMost<'\0'>(), Plain(bytes, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ((chunk.Within<'0', ':'>()), Plain(bytes, [](unsigned char b) { return b >= '0' && b <= ':'; }));
    EXPECT_EQ(chunk.High(), Plain(bytes, [](unsigned char b) { return b >= 0x80; }));
  }
}

TEST(Chunk, StoresTheSixteenBytesItLoadedAnywhere) {
  char from[40];
  for (int k = 0; k < 40; ++k) from[k] = static_cast<char>(k * 37);
  for (int at = 0; at < 24; ++at) {
    char to[40] = {};
    Chunk::Load(from + at).Store(to + (23 - at));
    EXPECT_EQ(std::memcmp(to + (23 - at), from + at, kChunk), 0) << at;
  }
}

}  // namespace
}  // namespace tamsek
