#include "inline/inline_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "inline_fixture.h"
#include "line_examples.h"
#include "structure/classify_lines.h"
#include "support/job_stages.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::EscapingLimitMessage;
using test::Repeat;
using test::Sjis;

// Runs the pass over `document`; line i gets kinds[i], lines beyond the
// given kinds are normal lines.
std::string Pass(const std::string& document, const std::string& kinds = "") {
  JobBuffers& job = test::SetUpJob(document);
  std::memset(job.LineKinds, 'N', static_cast<size_t>(kLineKindsCapacity));
  std::memcpy(job.LineKinds, kinds.data(), kinds.size());
  return test::InlinePage(job);
}

std::string LengthMessage(int n) {
  return "\x1b[0;1;33m" + Sjis(u8"ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました ") + std::to_string(n) + Sjis(u8"文字\n");
}
const std::string kLineLimitMessage = "\x1b[0;1;33m" + Sjis(u8"ｴﾗｰ:LINK処理で行数をｵｰﾊﾞｰしました 1025行\n");
std::string ExtractMessage(int j) {
  return Sjis(u8"ｴﾗｰ:行取出処理で文字数をｵｰﾊﾞｰしました ") + std::to_string(j) + "\n";
}

TEST(InlinePass, ConvertsWholeLines) {
  struct Case {
    std::u8string source;
    std::u8string output;
  };
  const Case cases[] = {
      {u8"・項目 <top<index.htm>", u8"・項目&nbsp;<A HREF=\"index.htm\">top</A>"},
      {u8"x<R", u8"x<R"},
      {u8"", u8""},
      {u8"<", u8"&lt;"},
      {u8"<R<a<b>", u8"<R&lt;a&lt;b&gt;"},
      {u8"<a.gif>x<C", u8"<IMG SRC=\"a.gif\">x<C"},
      {u8"<m<1:a@b><p.gif<2:p.htm>",
       u8"<A HREF=\"mailto:a@b\" accesskey=\"1\">m</A><A HREF=\"p.htm\" accesskey=\"2\"><IMG SRC=\"p.gif\"></A>"},
  };
  const auto expect = [](std::u8string_view line, std::u8string_view output) {
    ConsoleCapture console;
    EXPECT_EQ(test::Utf8(Pass(Sjis(line) + "\n")), test::Utf8(Sjis(output) + "\n"));
    EXPECT_EQ(console.bytes(), "");
  };
  for (const auto& c : test::kLineExamples) expect(c.line, c.output);
  for (const auto& c : cases) expect(c.source, c.output);
}

TEST(InlinePass, TitleAndBlockLinesTakeNoMarkup) {
  // Each line keeps its own kind: only 'T' and 'G' keep text as typed.
  const std::string line = "My <page<index.htm> <a.gif>\n";
  const std::string kept = "My &lt;page&lt;index.htm&gt; &lt;a.gif&gt;\n";
  const std::string converted = "My&nbsp;<A HREF=\"index.htm\">page</A>&nbsp;<IMG SRC=\"a.gif\">\n";
  ConsoleCapture console;
  EXPECT_EQ(Pass(line + line + "<\n" + line + "<\n" + line, "TNSGEN"),
            kept + converted + "&lt;\n" + kept + "&lt;\n" + converted);
}

TEST(InlinePass, DocumentEndingWithoutNewline) {
  ConsoleCapture console;
  std::string document = "a\nb c";
  document += '\0';
  document += "<d.gif>\n";
  EXPECT_EQ(Pass(document), "a\nb&nbsp;c");
}

TEST(InlinePass, EscapingLimitJoinsTheLineWithTheNext) {
  ConsoleCapture console;
  EXPECT_EQ(Pass("a\n" + std::string(171, ' ') + "\nb<c.gif>\n"),
            "a\n" + Repeat("&nbsp;", 170) + "b<IMG SRC=\"c.gif\">\n");
  EXPECT_EQ(console.bytes(), EscapingLimitMessage(1020));
}

TEST(InlinePass, OverLongLineArrivesInPieces) {
  // The cut at 1024 bytes ends the first piece inside "<a"; each piece has
  // its own entry in LineKinds and their outputs join into one line.
  const std::string images = Repeat("<a.gif>", 146);
  const std::string line = images + "<a <b.gif>\n";
  const std::string head = Repeat("<IMG SRC=\"a.gif\">", 146) + "&lt;a";
  struct Case {
    std::string kinds;
    std::string output;
  };
  const Case cases[] = {
      {"NN", head + "&nbsp;<IMG SRC=\"b.gif\">\n"},
      {"NT", head + " &lt;b.gif&gt;\n"},
      {"TN", Repeat("&lt;a.gif&gt;", 146) + "&lt;a&nbsp;<IMG SRC=\"b.gif\">\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Pass(line, c.kinds), c.output) << c.kinds;
    EXPECT_EQ(console.bytes(), ExtractMessage(1024));
  }
  {
    // A plain first piece is longer than the escaping limit.
    ConsoleCapture console;
    const std::string x(1100, 'x');
    EXPECT_EQ(Pass(x + "<a.gif>\n"), std::string(1019 + 76, 'x') + "<IMG SRC=\"a.gif\">\n");
    EXPECT_EQ(console.bytes(), ExtractMessage(1024) + EscapingLimitMessage(1019));
  }
}

TEST(InlinePass, DocumentLengthLimit) {
  // 17 lines of 100 spaces give 10217 bytes; the last line decides.
  const std::string base = Repeat(std::string(100, ' ') + "\n", 17);
  struct Case {
    std::string last;
    std::string console;  // empty when the document is converted
  };
  const Case cases[] = {
      {std::string(22, 'a') + "\n", ""},                           // exactly 10240
      {std::string(23, 'a') + "\n", LengthMessage(10241)},         // one byte more
      {std::string(21, 'a') + "<a.gif>\n", LengthMessage(10255)},  // counted per segment
  };
  const std::string escapedLast = std::string(21, 'a') + "&lt;a.gif&gt;\n";
  for (const auto& c : cases) {
    ConsoleCapture console;
    const std::string document = base + c.last;
    const std::string out = Pass(document);
    EXPECT_EQ(console.bytes(), c.console);
    if (c.console.empty()) {
      EXPECT_EQ(out, Repeat(Repeat("&nbsp;", 100) + "\n", 17) + c.last);
      EXPECT_EQ(out.size(), 10240u);
    } else {
      // The later passes get the text with only its brackets escaped.
      EXPECT_EQ(out, base + (c.last.find('<') != std::string::npos ? escapedLast : c.last));
    }
  }
}

TEST(InlinePass, AtTheLengthLimitOnlyTheBracketsAreEscaped) {
  // 17 lines of 100 spaces and a long last line outgrow the document; then
  // no tag of the text may reach the page, and nothing else changes.
  const std::string base = Repeat(std::string(100, ' ') + "\n", 17);
  const std::string over = std::string(30, 'a') + "\n";
  struct Case {
    std::string lines;
    std::string escaped;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>\n", "&lt;script&gt;alert(1)&lt;/script&gt;\n"},
      {"<top<index.htm> <a.gif> & \"\n", "&lt;top&lt;index.htm&gt; &lt;a.gif&gt; & \"\n"},
      // The markers at the end of a line stay for the layout pass.
      {"x<R\ny<C\n<R\n", "x<R\ny<C\n<R\n"},
      {"x<r\n<Rx\n<R<C\nx<R \n", "x&lt;r\n&lt;Rx\n&lt;R<C\nx&lt;R \n"},
      {"\x82<\x81>\n", "\x82&lt;\x81&gt;\n"},
      {"end<C", "end<C"},  // the end of the text counts as a line end
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Pass(base + over + c.lines), base + over + c.escaped) << c.lines;
    EXPECT_EQ(console.bytes(), LengthMessage(10248)) << c.lines;
  }
}

TEST(InlinePass, AtTheLengthLimitEveryBracketIsFoundWherever) {
  // The escaped text is made a chunk (sixteen bytes) at a time: brackets and
  // markers at and across the edges of chunks, up to the end of the text,
  // against a byte-by-byte reading of the rule.
  const std::string base = Repeat(std::string(100, ' ') + "\n", 17) + std::string(30, 'a') + "\n";
  const char alphabet[] = {'<', '>', '<', 'R', 'C', '\n', 'a', '\x81'};
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 80);
    for (int k = 0; k < length; ++k) text += alphabet[random() % sizeof alphabet];
    std::string escaped;
    for (size_t k = 0; k < text.size(); ++k) {
      const bool marker = text[k] == '<' && k + 1 < text.size() && (text[k + 1] == 'R' || text[k + 1] == 'C') &&
                          (k + 2 == text.size() || text[k + 2] == '\n');
      if (text[k] == '<' && !marker) {
        escaped += "&lt;";
      } else if (text[k] == '>') {
        escaped += "&gt;";
      } else {
        escaped += text[k];
      }
    }
    ConsoleCapture console;
    // What lies after the NUL that ends the text is no part of it.
    ASSERT_EQ(Pass(base + text + std::string("\0<>\n<", 5)), base + escaped) << text;
  }
}

TEST(InlinePass, LineLimitKeepsLines0To1025) {
  struct Case {
    int lines;
    int kept;
    std::string console;
  };
  const Case cases[] = {
      {1025, 1025, ""},
      {1026, 1026, kLineLimitMessage},
      {1027, 1026, kLineLimitMessage},
      {3000, 1026, kLineLimitMessage},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Pass(Repeat("a b\n", c.lines)), Repeat("a&nbsp;b\n", c.kept)) << c.lines;
    EXPECT_EQ(console.bytes(), c.console) << c.lines;
  }
}

// The page and the console of the inline pass after the line
// classification, in a job whose LineLengths hold `leftOver` everywhere
// beforehand (what a job before may have left there). With `found`, every
// line is found again instead of taken from the table.
struct Passed {
  std::string page;
  std::string console;
};
Passed ClassifiedPass(const std::string& document, std::int16_t leftOver, bool found) {
  JobBuffers& job = test::SetUpJob(document);
  std::fill(std::begin(job.LineLengths), std::end(job.LineLengths), leftOver);
  ClassifyLines(job);
  if (found) std::fill(std::begin(job.LineLengths), std::end(job.LineLengths), std::int16_t{0});
  ConsoleCapture console;
  std::string page = test::InlinePage(job);
  return {page, console.bytes()};
}

TEST(InlinePass, RecordedLineLengthsGiveTheSamePageAndMessages) {
  const std::string twoByte = "\x82\xa0";  // a two-byte character across the cut below
  const std::vector<std::string> documents = {
      "",
      "a b\n<x.gif>\n\n\nc<d<e.htm>",
      "\n\n\n",
      std::string(1023, 'x') + "\n<a.gif>\n",
      std::string(1024, 'x') + "\n<a.gif>\n",
      std::string(1025, 'x') + "\n<a.gif>\n",
      std::string(1023, 'x') + twoByte + "<a.gif>\nb c\n",
      std::string(1024, '<') + "\n" + std::string(1023, 'y'),
      "t\n" + std::string(3000, 'z') + "<a.gif>\n" + std::string(1024, 'w'),
      Repeat("a b\n", 1030),
      Repeat(std::string(100, ' ') + "\n", 17) + "<a.gif>\n",
      // Under --large the pass keeps more lines than the table holds.
      Repeat("a b\n<c.gif>\n\n", 400) + std::string(1030, 'x') + "\nd e\n",
  };
  for (const bool large : {false, true}) {
    UseLargeLimits(large);
    for (const auto& document : documents) {
      const Passed found = ClassifiedPass(document, 0, true);
      for (const std::int16_t leftOver : {std::int16_t{1}, std::int16_t{1024}}) {
        const Passed recorded = ClassifiedPass(document, leftOver, false);
        const auto where = [&] { return std::to_string(document.size()) + " bytes, large " + std::to_string(large); };
        EXPECT_EQ(recorded.page, found.page) << where() << ", " << leftOver << " left over";
        EXPECT_EQ(recorded.console, found.console) << where() << ", " << leftOver << " left over";
      }
    }
  }
  UseLargeLimits(false);
}

TEST(InlinePass, LongRunsOfBracketsAndSegments) {
  {
    // 8191 '<' arrive as eight pieces; each stops at the escaping limit,
    // the last one losing the newline.
    ConsoleCapture console;
    EXPECT_EQ(Pass(std::string(8191, '<') + "\n"), Repeat("&lt;", 255 * 8));
    EXPECT_EQ(console.bytes(),
              Repeat(ExtractMessage(1024) + EscapingLimitMessage(1020), 7) + EscapingLimitMessage(1020));
  }
  {
    // Many segments on one line, and a nested segment behind a long run.
    ConsoleCapture console;
    EXPECT_EQ(Pass(Repeat("<a.gif>", 146) + "\n" + std::string(1000, '<') + "b<c.htm>\n"),
              Repeat("<IMG SRC=\"a.gif\">", 146) + "\n" + Repeat("&lt;", 255) + "<A HREF=\"c.htm\">b</A>\n");
    EXPECT_EQ(console.bytes(), EscapingLimitMessage(1020));
  }
}

}  // namespace
}  // namespace tamsek
