#include "document/extract_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Sjis;

// Loads a document and returns each extracted piece, with the counts.
struct Piece {
  std::string line;
  int count;
};

std::vector<Piece> Extract(const std::string& document) {
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  std::memcpy(job.DocumentBuffer, document.data(), document.size());
  std::vector<Piece> pieces;
  int position = 0;
  for (;;) {
    const int n = ExtractLine(job, job.DocumentBuffer, position);
    if (n == 0) break;
    pieces.push_back({std::string(job.LineBuffer), n});
    position += n;
  }
  return pieces;
}

const std::string kLimitMessage = Sjis(u8"ｴﾗｰ:行取出処理で文字数をｵｰﾊﾞｰしました ");

TEST(ExtractLine, SplitsLinesAndCountsTheNewline) {
  ConsoleCapture console;
  auto pieces = Extract("a\nb\n\n");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].line, "a\n");
  EXPECT_EQ(pieces[0].count, 2);
  EXPECT_EQ(pieces[1].line, "b\n");
  EXPECT_EQ(pieces[2].line, "\n");
  EXPECT_EQ(pieces[2].count, 1);
  EXPECT_EQ(console.bytes(), "");
}

TEST(ExtractLine, LineLimitEdges) {
  struct Case {
    std::string document;
    std::vector<int> counts;
    std::string console;
  };
  const std::string kanji = Sjis(u8"字");
  const Case cases[] = {
      {std::string(1023, 'x') + "\n", {1024}, ""},
      {std::string(1024, 'x') + "\n", {1024, 1}, kLimitMessage + "1024\n"},
      {std::string(1023, 'x') + kanji + "yz\n", {1025, 3}, kLimitMessage + "1025\n"},
      {std::string(2100, 'x') + "\n", {1024, 1024, 53}, kLimitMessage + "1024\n" + kLimitMessage + "1024\n"},
      // Bytes that are lead and trail bytes at once pair up from the start
      // of the line, however far back that is.
      {std::string(1100, '\x81') + "\n", {1024, 77}, kLimitMessage + "1024\n"},
      {"a" + std::string(1100, '\x81') + "\n", {1025, 77}, kLimitMessage + "1025\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    auto pieces = Extract(c.document);
    ASSERT_EQ(pieces.size(), c.counts.size()) << c.document.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].count, c.counts[i]) << "piece " << i;
      EXPECT_EQ(pieces[i].line.size(), static_cast<size_t>(c.counts[i]));
    }
    EXPECT_EQ(console.bytes(), c.console);
  }
}

TEST(ExtractLine, TwoByteCharactersAreNeverSplit) {
  ConsoleCapture console;
  // A lead byte before the newline counts alone; 0x5C and a letter as the
  // second byte stay part of their character.
  auto pieces = Extract(
      "a\x81\nx\x95\\y\x83"
      "A\n");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].line, "a\x81\n");
  EXPECT_EQ(pieces[1].line,
            "x\x95\\y\x83"
            "A\n");
}

TEST(ExtractLine, NulEndsTheDocument) {
  ConsoleCapture console;
  std::string doc("ab\ncd", 5);
  doc += '\0';
  doc += "ef\n";
  auto pieces = Extract(doc);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].line, "cd");
  EXPECT_EQ(pieces[1].count, 2);
}

}  // namespace
}  // namespace tamsek
