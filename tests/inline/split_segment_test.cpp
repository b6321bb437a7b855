#include "inline/split_segment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "inline_fixture.h"
#include "support/test_support.h"
#include "text/two_byte_char.h"

namespace tamsek {
namespace {

struct Segment {
  std::string text;
  int kind;
  bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) { return os << '"' << s.text << "\" (" << s.kind << ')'; }

// Cuts a line the way the pass does: the splitter finds the text and the
// bracketed segment at the front of the rest of the line, the next call
// starts after them.
std::vector<Segment> Cut(const std::string& line) {
  std::vector<Segment> segments;
  const std::string padded = test::WithSlack(line);
  size_t q = 0;
  while (q < line.size()) {
    const Split split = SplitSegment(padded.data() + q, static_cast<int>(line.size() - q));
    if (split.plain + split.length == 0) {
      ADD_FAILURE() << "empty segment at " << q << " of " << line;
      break;
    }
    if (split.length != 0 && split.kind != kSingleSegment && split.kind != kNestedSegment) {
      ADD_FAILURE() << "bracketed segment of kind " << split.kind << " at " << q << " of " << line;
    }
    for (const auto& [kind, length] : {std::pair{kPlainSegment, split.plain}, std::pair{split.kind, split.length}}) {
      if (length == 0) continue;
      segments.push_back({line.substr(q, static_cast<size_t>(length)), kind});
      q += static_cast<size_t>(length);
    }
  }
  return segments;
}

TEST(SplitSegment, CutsLinesIntoSegments) {
  const std::string kanji = test::Sjis(u8"字");
  struct Case {
    std::string line;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {"a<b>z\n", {{"a", 0}, {"<b>", 1}, {"z\n", 0}}},
      {"<x<y>>\n", {{"<x<y>", 2}, {">\n", 0}}},
      {"<a<b<c>\n", {{"<a", 0}, {"<b<c>", 2}, {"\n", 0}}},
      {"<<<a>\n", {{"<", 0}, {"<<a>", 2}, {"\n", 0}}},
      {"a>b<c>d\n", {{"a>b<c>d\n", 0}}},
      {"x<R\n", {{"x<R\n", 0}}},
      {"<>\n", {{"<>", 1}, {"\n", 0}}},
      // Further forms of the same rules.
      {"\n", {{"\n", 0}}},
      {"<<a>\n", {{"<<a>", 2}, {"\n", 0}}},
      {"a<b<c>\n", {{"a", 0}, {"<b<c>", 2}, {"\n", 0}}},
      {"<a<b<c<d>e\n", {{"<a<b", 0}, {"<c<d>", 2}, {"e\n", 0}}},
      {">a<b>\n", {{">a<b>\n", 0}}},
      {"<a><b<c>>\n", {{"<a>", 1}, {"<b<c>", 2}, {">\n", 0}}},
      {"<a.gif><b.jpg>", {{"<a.gif>", 1}, {"<b.jpg>", 1}}},
      {"x <a> <b", {{"x ", 0}, {"<a>", 1}, {" <b", 0}}},
      // Two-byte characters are stepped over; a lone lead byte is one byte.
      {kanji + "<" + kanji + ">" + kanji + "\n", {{kanji, 0}, {"<" + kanji + ">", 1}, {kanji + "\n", 0}}},
      {"\x81<b>\n", {{"\x81", 0}, {"<b>", 1}, {"\n", 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cut(c.line), c.segments) << c.line;
  }
}

TEST(SplitSegment, ReadsTheLineInPlace) {
  // The rest of the line ends at its length, not at a NUL, and the text is not touched.
  const char line[13 + kReadSlack] = "ab<c<d>e\n<f>";
  Split split = SplitSegment(line, 9);
  EXPECT_EQ(split.plain, 2);
  EXPECT_EQ(split.kind, kNestedSegment);
  EXPECT_EQ(split.length, 5);
  split = SplitSegment(line + 7, 2);
  EXPECT_EQ(split.plain, 2);
  EXPECT_EQ(split.length, 0);
  EXPECT_STREQ(line, "ab<c<d>e\n<f>");
}

// The splitter's rules read literally, stepping over two-byte characters.
Segment SplitByRule(const std::string& rest) {
  std::vector<size_t> opens;
  size_t k = 0;
  while (k < rest.size() && rest[k] != '>') {
    if (IsTwoByteChar(rest.c_str() + k)) {
      k += 2;
      continue;
    }
    if (rest[k] == '<') opens.push_back(k);
    ++k;
  }
  const size_t m = opens.size();
  if (k == rest.size() || m == 0) return {rest, 0};
  const size_t opening = m <= 2 ? opens[0] : opens[m - 2];
  if (opening != 0) return {rest.substr(0, opening), 0};
  return {rest.substr(0, k + 1), static_cast<int>(m)};
}

TEST(SplitSegment, AgreesWithTheRulesOnMixedText) {
  const char alphabet[] = {'<', '>', 'a', ' ', '\x81', '\x40', '\xe0', '\xb1'};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) line += alphabet[random() % sizeof alphabet];
    std::vector<Segment> expected;
    for (size_t q = 0; q < line.size();) {
      expected.push_back(SplitByRule(line.substr(q)));
      q += expected.back().text.size();
    }
    ASSERT_EQ(Cut(line), expected) << line;
  }
}

}  // namespace
}  // namespace tamsek
