#include "inline/escape_plain_text.h"

#include <gtest/gtest.h>

#include <string>

#include "inline_fixture.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Sjis;

std::string Escape(const std::string& segment, int keepSpaces) {
  return test::ConvertSegmentWith(segment, [&](JobBuffers& job) { EscapePlainText(job, keepSpaces); });
}

std::string LimitMessage(int j) {
  return test::Yellow(u8"ｴﾗｰ:通常文字処理で文字数がｵｰﾊﾞｰしました ") + std::to_string(j) + Sjis(u8"文字\n");
}

TEST(EscapePlainText, ConvertsOnlyBracketsAndSpaces) {
  struct Case {
    std::string segment;
    int keepSpaces;
    std::string output;
  };
  const Case cases[] = {
      {"a b", 0, "a&nbsp;b"},
      {"a b", 1, "a b"},
      {"1<2", 0, "1&lt;2"},
      {"a>b", 0, "a&gt;b"},
      {"x<R\n", 0, "x<R\n"},
      {"x<r\n", 0, "x&lt;r\n"},
      {"<Rx", 0, "&lt;Rx"},
      {"<\n", 0, "&lt;\n"},
      {"a&b", 0, "a&b"},
      {Sjis(u8"・項目"), 0, Sjis(u8"・項目")},
      // The markers also stay at the end of a segment, and in kept lines.
      {"x<C\n", 0, "x<C\n"},
      {"<R", 0, "<R"},
      {"x<R\n", 1, "x<R\n"},
      {"x<R \n", 0, "x&lt;R&nbsp;\n"},
      {"<c\n", 0, "&lt;c\n"},
      {"<a> <b>", 1, "&lt;a&gt; &lt;b&gt;"},
      {"\"q\"\tz", 0, "\"q\"\tz"},
      {Sjis(u8"ｶﾅ　全角"), 0, Sjis(u8"ｶﾅ　全角")},
      {"\x81<\x81", 0, "\x81&lt;\x81"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Escape(c.segment, c.keepSpaces), c.output) << c.segment;
    EXPECT_EQ(console.bytes(), "");
  }
}

TEST(EscapePlainText, StopsBeforeACharacterOnceTheOutputPasses1018Bytes) {
  const std::string nbsp6 = "&nbsp;";
  auto spaces = [&](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += nbsp6;
    return s;
  };
  const std::string letters(1018, 'a');
  const std::string kanji = Sjis(u8"字");
  struct Case {
    std::string segment;
    int keepSpaces;
    std::string output;
    std::string console;
  };
  const Case cases[] = {
      {std::string(169, ' '), 0, spaces(169), ""},
      {std::string(170, ' '), 0, spaces(170), ""},
      {std::string(171, ' '), 0, spaces(170), LimitMessage(1020)},
      {letters + " ", 0, letters + nbsp6, ""},
      {letters + " x", 0, letters + nbsp6, LimitMessage(1024)},
      // The rest of the segment is lost, its newline included.
      {std::string(200, ' ') + "\n", 0, spaces(170), LimitMessage(1020)},
      // A two-byte character is written whole after the last check.
      {letters + kanji + "x", 0, letters + kanji, LimitMessage(1020)},
      {std::string(1017, 'a') + kanji + kanji, 0, std::string(1017, 'a') + kanji, LimitMessage(1019)},
      // Kept spaces are one byte each, so 1019 bytes stay.
      {std::string(1100, ' '), 1, std::string(1019, ' '), LimitMessage(1019)},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Escape(c.segment, c.keepSpaces), c.output) << c.segment.size();
    EXPECT_EQ(console.bytes(), c.console) << c.segment.size();
  }
}

}  // namespace
}  // namespace tamsek
