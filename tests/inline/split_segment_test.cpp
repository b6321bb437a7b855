#include "inline/split_segment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

struct Segment {
  std::string text;
  int kind;
  bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) { return os << '"' << s.text << "\" (" << s.kind << ')'; }

// Cuts a line the way the pass does: TokenBuffer gets the rest of the line,
// the splitter cuts it down, the next call starts after the segment.
std::vector<Segment> Cut(const std::string& line) {
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  std::vector<Segment> segments;
  size_t q = 0;
  while (q < line.size()) {
    std::memcpy(job.TokenBuffer, line.data() + q, line.size() - q);
    job.TokenBuffer[line.size() - q] = '\0';
    const int kind = SplitSegment(job);
    const std::string text(job.TokenBuffer);
    if (text.empty()) {
      ADD_FAILURE() << "empty segment at " << q << " of " << line;
      break;
    }
    segments.push_back({text, kind});
    q += text.size();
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

TEST(SplitSegment, FindSegmentReadsTheLineInPlace) {
  // Same cut as SplitSegment, without touching the text.
  const char line[] = "ab<c<d>e\n";
  int length = -1;
  EXPECT_EQ(FindSegment(line, length), kPlainSegment);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(FindSegment(line + 2, length), kNestedSegment);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(FindSegment(line + 7, length), kPlainSegment);
  EXPECT_EQ(length, 2);
  EXPECT_STREQ(line, "ab<c<d>e\n");
}

}  // namespace
}  // namespace tamsek
