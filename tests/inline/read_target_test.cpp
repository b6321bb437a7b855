#include "inline/read_target.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/two_byte_char.h"

namespace tamsek {
namespace {

// The rules read literally: which kinds of byte a target holds.
struct Kinds {
  bool wide, at, other, dot, entity;
  bool operator==(const Kinds&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Kinds& k) {
  return os << k.wide << k.at << k.other << k.dot << k.entity;
}

Kinds Of(const TargetBytes& b) { return {b.wide != 0, b.at != 0, b.other != 0, b.dot != 0, b.entity != 0}; }

Kinds ByTheRules(const std::string& target) {
  Kinds k{};
  for (const char c : target) {
    const auto b = static_cast<unsigned char>(c);
    k.wide |= !IsSingleByteChar(b);
    k.at |= c == '@';
    k.other |= !((c >= '0' && c <= '9') || c == ':' || c == '-' || c == '#' || c == '*');
    k.dot |= c == '.';
    k.entity |= c == '&' || c == '"';
  }
  return k;
}

// Both forms against the rules on targets of every length up to three
// chunks, each kind of byte at every place (and in the slack after the
// target, where it must not count).
TEST(ReadTarget, BothFormsFindEveryKindOfByteWhereverItStands) {
  const char alphabet[] = {'0', '9', ':', '-', '#', '*', '/', '@', '.', '&', '"', 'a', '\x82', '\xa0', '\xb1', '\xfd'};
  std::mt19937 random(5);
  for (int length = 0; length <= 48; ++length) {
    for (int round = 0; round < 40; ++round) {
      std::string target;
      // Mostly telephone bytes, so a single other byte decides.
      for (int k = 0; k < length; ++k) target += alphabet[random() % (random() % 4 == 0 ? sizeof alphabet : 6)];
      std::string padded = target;
      for (int k = 0; k < kReadSlack; ++k) padded += alphabet[6 + random() % (sizeof alphabet - 6)];
      const Kinds expected = ByTheRules(target);
      const int n = static_cast<int>(target.size());
      ASSERT_EQ(Of(ReadTargetByChunks(padded.data(), n)), expected) << target;
      ASSERT_EQ(Of(ReadTargetByBytes(padded.data(), n)), expected) << target;
    }
  }
}

}  // namespace
}  // namespace tamsek
