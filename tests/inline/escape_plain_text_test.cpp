#include "inline/escape_plain_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "inline_fixture.h"
#include "support/test_support.h"
#include "text/two_byte_char.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::EscapingLimitMessage;
using test::Sjis;

// The escaping's two forms, by chunks and a byte at a time, each reached
// by name in this one build: every test below runs both.
struct Form {
  const char* name;
  int (*escape)(const char*, int, ByteSink&, int);
};
constexpr Form kForms[] = {{"by chunks", EscapePlainTextByChunks}, {"by bytes", EscapePlainTextByBytes}};

std::string Escape(const Form& form, const std::string& segment, int keepSpaces) {
  return test::ConvertSegmentWith(
      segment, [&](const char* text, int length, ByteSink& out) { return form.escape(text, length, out, keepSpaces); });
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
  for (const Form& form : kForms) {
    for (const auto& c : cases) {
      ConsoleCapture console;
      EXPECT_EQ(Escape(form, c.segment, c.keepSpaces), c.output) << form.name << ": " << c.segment;
      EXPECT_EQ(console.bytes(), "");
    }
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
      {std::string(171, ' '), 0, spaces(170), EscapingLimitMessage(1020)},
      {letters + " ", 0, letters + nbsp6, ""},
      {letters + " x", 0, letters + nbsp6, EscapingLimitMessage(1024)},
      // The rest of the segment is lost, its newline included.
      {std::string(200, ' ') + "\n", 0, spaces(170), EscapingLimitMessage(1020)},
      // A two-byte character is written whole after the last check.
      {letters + kanji + "x", 0, letters + kanji, EscapingLimitMessage(1020)},
      {std::string(1017, 'a') + kanji + kanji, 0, std::string(1017, 'a') + kanji, EscapingLimitMessage(1019)},
      // Kept spaces are one byte each, so 1019 bytes stay.
      {std::string(1025, ' '), 1, std::string(1019, ' '), EscapingLimitMessage(1019)},
      // A marker whose letter the limit would leave out is no marker: a bare
      // '<' would open a tag with what follows on the page.
      {letters + "<R\n", 0, letters + "&lt;", EscapingLimitMessage(1022)},
      {std::string(1017, 'a') + "<C\n", 0, std::string(1017, 'a') + "<C", EscapingLimitMessage(1019)},
  };
  for (const Form& form : kForms) {
    for (const auto& c : cases) {
      ConsoleCapture console;
      EXPECT_EQ(Escape(form, c.segment, c.keepSpaces), c.output) << form.name << ": " << c.segment.size();
      EXPECT_EQ(console.bytes(), c.console) << form.name << ": " << c.segment.size();
    }
  }
}

// The rules one character at a time, as a yardstick for the run copying.
struct Reference {
  std::string output;
  int stoppedAt = -1;
};

Reference EscapeByRule(const std::string& segment, int keepSpaces) {
  Reference r;
  const char* p = segment.c_str();
  while (*p != '\0') {
    const int j = static_cast<int>(r.output.size());
    if (j > 1018) {
      r.stoppedAt = j;
      break;
    }
    if (IsTwoByteChar(p)) {
      r.output.append(p, 2);
      p += 2;
      continue;
    }
    if (*p == ' ') {
      r.output += keepSpaces == 1 ? " " : "&nbsp;";
    } else if (*p == '>') {
      r.output += "&gt;";
    } else if (*p == '<') {
      const bool marker = (p[1] == 'R' || p[1] == 'C') && (p[2] == '\n' || p[2] == '\0') && j < 1018;
      r.output += marker ? "<" : "&lt;";
    } else {
      r.output += *p;
    }
    ++p;
  }
  return r;
}

TEST(EscapePlainText, AgreesWithTheRulesOnMixedText) {
  // Bytes chosen to meet every rule: brackets, markers, spaces, lead and
  // trail bytes that pair or do not, katakana, newlines.
  const char alphabet[] = {'a',    ' ',    '<',    '>',    'R',    'C',    '\n',   '\t',
                           '&',    '\x81', '\x82', '\x9f', '\xe0', '\xfc', '\x40', '\x7e',
                           '\x7f', '\x80', '\xa0', '\xb1', '\xdf', '\xfd', '5'};
  std::mt19937 random(20240521);
  for (int round = 0; round < 3000; ++round) {
    // Mostly near the limit, where runs and characters meet it, up to the
    // longest segment a line can hold (1025 bytes).
    const int length = round % 3 == 0 ? static_cast<int>(random() % 60) : 900 + static_cast<int>(random() % 126);
    // Long stretches of one kind of byte, so that runs get long.
    const int spread = 1 + static_cast<int>(random() % sizeof alphabet);
    std::string segment;
    for (int k = 0; k < length; ++k) segment += alphabet[random() % static_cast<unsigned>(spread)];
    const int keepSpaces = static_cast<int>(random() % 2);
    const Reference expected = EscapeByRule(segment, keepSpaces);
    for (const Form& form : kForms) {
      ConsoleCapture console;
      ASSERT_EQ(Escape(form, segment, keepSpaces), expected.output) << form.name << ": round " << round;
      ASSERT_EQ(console.bytes(), expected.stoppedAt < 0 ? "" : EscapingLimitMessage(expected.stoppedAt))
          << form.name << ": round " << round;
    }
  }
}

}  // namespace
}  // namespace tamsek
