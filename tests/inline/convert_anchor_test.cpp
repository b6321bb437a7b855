#include "inline/convert_anchor.h"

#include <gtest/gtest.h>

#include <string>

#include "anchor_examples.h"
#include "inline_fixture.h"
#include "support/test_support.h"
#include "text/markup_rules.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Repeat;
using test::Sjis;

std::string Anchor(const std::string& segment) { return test::ConvertSegmentWith(segment, ConvertAnchor); }

TEST(ConvertAnchor, LinksByTargetKind) {
  struct Case {
    std::u8string segment;
    std::u8string output;
  };
  const Case cases[] = {
      // Further forms of the same rules.
      {u8"<a<-:#*0>", u8"<A HREF=\"tel:#*0\" accesskey=\"-\">a</A>"},
      {u8"<a<:1>", u8"<A HREF=\"tel::1\">a</A>"},
      {u8"<a<1>", u8"<A HREF=\"tel:1\">a</A>"},
      {u8"<a<x@y.jp>", u8"<A HREF=\"mailto:x@y.jp\">a</A>"},
      {u8"<a<@>", u8"<A HREF=\"mailto:@\">a</A>"},
      {u8"<a<5:mail@x>", u8"<A HREF=\"mailto:mail@x\" accesskey=\"5\">a</A>"},
      {u8"<a<x:1.htm>", u8"<A HREF=\"x:1.htm\">a</A>"},
      {u8"<a<1:a&b.htm>", u8"<A HREF=\"a&amp;b.htm\" accesskey=\"1\">a</A>"},
      {u8"<a<.>", u8"<A HREF=\".\">a</A>"},
      {u8"<A&\"<c.htm>", u8"<A HREF=\"c.htm\">A&\"</A>"},
      {u8"<x<R>", u8"&lt;x&lt;R&gt;"},
      {u8"<R<a.htm>", u8"<A HREF=\"a.htm\">R</A>"},
      {u8"<P.JPG<tel.htm>", u8"<A HREF=\"tel.htm\"><IMG SRC=\"P.JPG\"></A>"},
      {u8"<ｶﾅ.gif<a.htm>", u8"<A HREF=\"a.htm\"><IMG SRC=\"ｶﾅ.gif\"></A>"},
      {u8"<a<ｶﾅ.htm>", u8"<A HREF=\"ｶﾅ.htm\">a</A>"},
      {u8"<a<ｶﾅ>", u8"&lt;a&lt;ｶﾅ&gt;"},
      // A two-byte character anywhere in the target makes it text.
      {u8"<a<記事.htm>", u8"&lt;a&lt;記事.htm&gt;"},
      {u8"<a<1:x記.htm>", u8"&lt;a&lt;1:x記.htm&gt;"},
      {u8"<a.gif <b.htm>", u8"<A HREF=\"b.htm\">a.gif&nbsp;</A>"},
      // A bare ending is an image name; other endings, and a '>', are text.
      {u8"<.gif<b.htm>", u8"<A HREF=\"b.htm\"><IMG SRC=\".gif\"></A>"},
      {u8"<a.txt<b.htm>", u8"<A HREF=\"b.htm\">a.txt</A>"},
      {u8"<a>b<c.htm>", u8"<A HREF=\"c.htm\">a&gt;b</A>"},
  };
  const auto expect = [](std::u8string_view segment, std::u8string_view output) {
    ConsoleCapture console;
    EXPECT_EQ(test::Utf8(Anchor(Sjis(segment))), test::Utf8(Sjis(output)));
    EXPECT_EQ(console.bytes(), "");
  };
  for (const auto& c : test::kAnchorExamples) expect(c.segment, c.output);
  for (const auto& c : cases) expect(c.segment, c.output);
}

// A label is escaped as ordinary text: every byte of the text tables (but
// the '<' that ends the label) becomes its entity, also where the label
// would otherwise be copied as typed.
TEST(ConvertAnchor, LabelsEscapeEveryByteOfTheTextTables) {
  const auto check = [](const Entity& e) {
    if (e.byte == '<') return;
    const std::string label = std::string("a") + e.byte + "b";
    EXPECT_EQ(Anchor("<" + label + "<p.htm>"), "<A HREF=\"p.htm\">a" + std::string(e.text) + "b</A>") << label;
  };
  for (const Entity& e : kTextEntities) check(e);
  for (const Entity& e : kSpaceEntities) check(e);
}

TEST(ConvertAnchor, TargetsCannotLeaveTheirAttributeOrRunScript) {
  struct Case {
    std::u8string segment;
    std::u8string output;
  };
  const Case cases[] = {
      // '&' and '"' of every kind of target are entities; the label is text.
      {u8"<x<a.htm\" onclick=\"alert(1)>", u8"<A HREF=\"a.htm&quot; onclick=&quot;alert(1)\">x</A>"},
      {u8"<x<a.htm?p=1&q=2>", u8"<A HREF=\"a.htm?p=1&amp;q=2\">x</A>"},
      {u8"<x<2:a&quot;.htm>", u8"<A HREF=\"a&amp;quot;.htm\" accesskey=\"2\">x</A>"},
      {u8"<x<1:\"@y>", u8"<A HREF=\"mailto:&quot;@y\" accesskey=\"1\">x</A>"},
      {u8"<a\"b<c.htm>", u8"<A HREF=\"c.htm\">a\"b</A>"},
      {u8"<\"x.gif<c.htm>", u8"<A HREF=\"c.htm\"><IMG SRC=\"&quot;x.gif\"></A>"},
      // A page target with a script scheme, after the key, is text.
      {u8"<js<javascript:alert(1).htm>", u8"&lt;js&lt;javascript:alert(1).htm&gt;"},
      {u8"<js<1:javascript:alert(1).htm>", u8"&lt;js&lt;1:javascript:alert(1).htm&gt;"},
      {u8"<js< JaVaScRiPt:x.htm>", u8"&lt;js&lt;&nbsp;JaVaScRiPt:x.htm&gt;"},
      {u8"<js<java\tscript:x.htm>", u8"&lt;js&lt;java\tscript:x.htm&gt;"},
      {u8"<js<vbscript:x.htm>", u8"&lt;js&lt;vbscript:x.htm&gt;"},
      {u8"<js<data:text/html,x.htm>", u8"&lt;js&lt;data:text/html,x.htm&gt;"},
      {u8"<js<javascript&#58;x.htm>", u8"<A HREF=\"javascript&amp;#58;x.htm\">js</A>"},
      {u8"<js<1javascript:x.htm>", u8"<A HREF=\"1javascript:x.htm\">js</A>"},
      {u8"<js<http://x/a.htm>", u8"<A HREF=\"http://x/a.htm\">js</A>"},
      // The label image is refused on its own; the link stays.
      {u8"<javascript:x.gif<a.htm>", u8"<A HREF=\"a.htm\">javascript:x.gif</A>"},
      // Mail and telephone links carry their own scheme.
      {u8"<m<javascript:x@y>", u8"<A HREF=\"mailto:javascript:x@y\">m</A>"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(test::Utf8(Anchor(Sjis(c.segment))), test::Utf8(Sjis(c.output)));
    EXPECT_EQ(console.bytes(), "");
  }
}

TEST(ConvertAnchor, TargetsAreReadWholeWhereverTheyStart) {
  // Targets are looked at a chunk (sixteen bytes) at a time: each kind of
  // target, with the byte that decides its kind first, last or across the
  // edge of a chunk, starts at every place of a chunk (a label of 1 to 16
  // bytes).
  const std::string kanji = Sjis(u8"記");
  const std::string digits = "0123456789-#*:0123";  // 18 bytes, two chunks wherever it starts
  struct Case {
    std::string target;
    std::string href;  // empty: the segment is text
  };
  const Case cases[] = {
      {digits, "tel:" + digits},
      {digits + "@", "mailto:" + digits + "@"},
      {"@" + digits, "mailto:@" + digits},
      {digits + ".", digits + "."},
      {digits + "x.", digits + "x."},
      {"." + digits + "x", "." + digits + "x"},
      {digits + "x", ""},
      {digits + "." + kanji, ""},
      {kanji + digits + ".", ""},
      {digits + "&.", digits + "&amp;."},
      {"\"" + digits + ".", "&quot;" + digits + "."},
      {digits + "\xb1.", digits + "\xb1."},       // a one-byte kana is a page byte
      {digits + "\x81.", ""},                     // a lead byte without its second byte
      {"\xfd" + digits + ".", ""},                // a byte of no character
      {std::string(15, '1') + kanji + "2.", ""},  // the pair across a chunk edge for some starts
  };
  for (const auto& c : cases) {
    for (int n = 1; n <= 16; ++n) {
      const std::string label(static_cast<size_t>(n), 'a');
      const std::string segment = "<" + label + "<" + c.target + ">";
      ConsoleCapture console;
      const std::string text = "&lt;" + label + "&lt;" + c.target + "&gt;";
      EXPECT_EQ(Anchor(segment), c.href.empty() ? text : "<A HREF=\"" + c.href + "\">" + label + "</A>")
          << test::Utf8(c.target) << " after " << n;
    }
  }
}

TEST(ConvertAnchor, LinksOntoLittleRoomAreCutWhereTheRoomEnds) {
  // A sink with less room than the longest link takes the appends that test
  // their room: the same bytes as with room enough, cut at the room, and
  // nothing written past it (the buffer is exactly the room).
  const std::string segments[] = {
      Sjis(u8"<電話<1:03-1234-5678>"),
      test::Cat({"<", std::string(40, 'l'), "<2:", std::string(30, 'm'), "@c.jp>"}),
      "<a b<x.htm?p=1&q=\"2\">",
      "<P.JPG<#:tel.htm>",
  };
  for (const std::string& segment : segments) {
    const std::string full = Anchor(segment);
    const int n = static_cast<int>(full.size());
    for (int room : {1, 2, 12, n - 1, n, n + 1, 2 * n}) {
      ConsoleCapture console;
      EXPECT_EQ(test::ConvertOnto(room, segment, ConvertAnchor), full.substr(0, room - 1))
          << test::Utf8(segment) << " in " << room;
    }
  }
}

TEST(ConvertAnchor, EscapedTargetsAreWrittenWhole) {
  // The limit counts the segment: 984 bytes of quotes still convert, and
  // the anchor is six times as long.
  const std::string segment = test::Cat({"<p.gif<1:", std::string(973, '"'), "@>"});
  ASSERT_EQ(segment.size(), 984u);
  ConsoleCapture console;
  const std::string quotes = Repeat("&quot;", 973);
  EXPECT_EQ(Anchor(segment), test::Cat({"<A HREF=\"mailto:", quotes, "@\" accesskey=\"1\"><IMG SRC=\"p.gif\"></A>"}));
  EXPECT_EQ(console.bytes(), "");
}

TEST(ConvertAnchor, SegmentsOver984BytesAreDroppedWithAMessage) {
  auto segment = [](int length) { return test::Cat({"<a<", std::string(static_cast<size_t>(length) - 5, 'x'), ".>"}); };
  {
    ConsoleCapture console;
    EXPECT_EQ(Anchor(segment(984)), "<A HREF=\"" + std::string(979, 'x') + ".\">a</A>");
    EXPECT_EQ(console.bytes(), "");
  }
  {
    ConsoleCapture console;
    EXPECT_EQ(Anchor(segment(985)), "");
    EXPECT_EQ(console.bytes(), test::Yellow(u8"ｴﾗｰ:<xx<xx>処理で文字数がｵｰﾊﾞｰしました 985文字\n"));
  }
}

TEST(ConvertAnchor, LongAnchorsAreWrittenWhole) {
  // An image label, a mail target and a key: 984 bytes in, 1027 out.
  const std::string label = std::string(898, 'p') + ".gif";
  const std::string target = "1:" + std::string(70, 'm') + "@" + std::string(6, 'h');
  const std::string segment = "<" + label + "<" + target + ">";
  ASSERT_EQ(segment.size(), 984u);
  ConsoleCapture console;
  const std::string out = Anchor(segment);
  EXPECT_EQ(out, "<A HREF=\"mailto:" + target.substr(2) + "\" accesskey=\"1\"><IMG SRC=\"" + label + "\"></A>");
  EXPECT_EQ(out.size(), 1027u);
  EXPECT_EQ(console.bytes(), "");
}

TEST(ConvertAnchor, LabelOfSpacesKeepsItsTextAtTheEscapingLimit) {
  const std::string nbsp = "&nbsp;";
  const std::string message = test::EscapingLimitMessage(1024);
  struct Case {
    int spaces;
    std::string label;
    std::string console;
  };
  const Case cases[] = {
      // 169 spaces fit with the closing bracket: 1030 bytes in all.
      {169, Repeat(nbsp, 169), ""},
      // From 170 on the label stops before its closing bracket; only the
      // opening "&lt;" comes off, so no entity is cut.
      {170, Repeat(nbsp, 170), message},
      {171, Repeat(nbsp, 170), message},
      {400, Repeat(nbsp, 170), message},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const std::string out = Anchor(test::Cat({"<", std::string(static_cast<size_t>(c.spaces), ' '), "<.>"}));
    EXPECT_EQ(out, "<A HREF=\".\">" + c.label + "</A>") << c.spaces;
    EXPECT_EQ(console.bytes(), c.console) << c.spaces;
  }
  EXPECT_EQ(Anchor(test::Cat({"<", std::string(169, ' '), "<.>"})).size(), 1030u);
}

}  // namespace
}  // namespace tamsek
