#include "structure/layout_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structure/layout_line.h"
#include "structure_fixture.h"
#include "worked_example.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::kClosing;
using test::kHead;
using test::kHeadEnd;
using test::kYellow;
using test::Layout;
using test::LengthMessage;
using test::LineCountMessage;
using test::Lines;
using test::Sjis;

// The title's 'T' and `n` lines of one kind.
std::string TitleAnd(int n, char kind) {
  std::string kinds(static_cast<size_t>(n) + 1, kind);
  kinds[0] = 'T';
  return kinds;
}

// The page of a document whose title line is "t", from its body lines.
std::string PageOf(const std::string& body) { return kHead + "t" + kHeadEnd + body + kClosing; }

TEST(LayoutPass, WorkedExample) {
  ConsoleCapture console;
  JobBuffers& job = test::SetUp(test::WorkedInline(), test::kWorkedKinds);
  EXPECT_EQ(test::LayoutPage(job), test::kWorkedPage);
  // The absorbed blank lines are void from now on.
  EXPECT_EQ(test::KindsOf(job), "TNN0KKDDM122RR0CSGEN");
  EXPECT_EQ(console.bytes(), "");
}

struct Case {
  std::vector<std::string> lines;  // after the title line "t"
  std::string kinds;               // after the title's 'T'
  std::string body;                // the page between head and closing line
};

void ExpectPages(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::vector<std::string> lines = {"t"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ConsoleCapture console;
    EXPECT_EQ(Layout(Lines(lines), "T" + c.kinds), PageOf(c.body)) << Lines(lines) << c.kinds;
    EXPECT_EQ(console.bytes(), "");
  }
}

TEST(LayoutPass, TitleLine) {
  ExpectPages({});
  EXPECT_EQ(Layout("My page\n", "T"), kHead + "My page" + kHeadEnd + kClosing);
  EXPECT_EQ(Layout("\n", "T"), kHead + kHeadEnd + kClosing);
  // The title absorbs nothing.
  EXPECT_EQ(Layout("t\n\n", "TB"), PageOf("<BR>\n"));
}

TEST(LayoutPass, ParagraphsAndBreaks) {
  ExpectPages({
      {{"a"}, "N", "a<BR>\n"},
      {{"a", "b"}, "NN", "a<BR>\nb<BR>\n"},
      {{"a", "", "", ""}, "NBBB", "a<P>\n\n<BR>\n<BR>\n"},
      {{"", "a"}, "BN", "<BR>\na<BR>\n"},
      {{"&nbsp;&nbsp;"}, "B", "<BR>\n"},
      {{"-", ""}, "MB", "<HR>\n<BR>\n"},
      {{"&nbsp;x", ""}, "KB", "<DL><DD>x</DL>\n<BR>\n"},
      {{"&lt;"}, "0", "\n"},
  });
}

TEST(LayoutPass, Lists) {
  ExpectPages({
      {{"&nbsp;a"}, "K", "<DL><DD>a</DL>\n"},
      {{"&nbsp;&nbsp;a"}, "K", "<DL><DD>&nbsp;a</DL>\n"},
      {{Sjis(u8"・")}, "D", "<UL><LI></UL>\n"},
      {{Sjis(u8"･a"), Sjis(u8"・漢")}, "DD", "<UL><LI>a\n<LI>" + Sjis(u8"漢") + "</UL>\n"},
      // Lists back to back each open and close.
      {{Sjis(u8"・a"), "&nbsp;b", Sjis(u8"・c")}, "DKD", "<UL><LI>a</UL>\n<DL><DD>b</DL>\n<UL><LI>c</UL>\n"},
      {{"1.a", "2.b", "1.c", "2.d"}, "1212", "<OL><LI>a\n<LI>b</OL>\n<OL><LI>c\n<LI>d</OL>\n"},
      {{"1.5&nbsp;kg", "2.5&nbsp;kg"}, "12", "<OL><LI>5&nbsp;kg\n<LI>5&nbsp;kg</OL>\n"},
      {{"01.a", "10.b"}, "12", "<OL><LI>a\n<LI>b</OL>\n"},
      {{"1.", "2."}, "12", "<OL><LI>\n<LI></OL>\n"},
  });
}

TEST(LayoutPass, AlignmentRuns) {
  ExpectPages({
      // The line after the run chooses paragraph or division.
      {{"a<R", "b<R", ""}, "RRB", "<P ALIGN=\"RIGHT\">a<BR>\nb</P>\n\n"},
      {{"a<R", "b<R", "c"}, "RRN", "<DIV ALIGN=\"RIGHT\">a<BR>\nb</DIV>\nc<BR>\n"},
      {{"a<R"}, "R", "<DIV ALIGN=\"RIGHT\">a</DIV>\n"},
      {{"a<C", "b<C", "c<C", "", ""}, "CCCBB", "<P ALIGN=\"CENTER\">a<BR>\nb<BR>\nc</P>\n\n<BR>\n"},
      // Right then centre: two runs, each with its own container.
      {{"a<R", "b<C", ""}, "RCB", "<DIV ALIGN=\"RIGHT\">a</DIV>\n<P ALIGN=\"CENTER\">b</P>\n\n"},
      {{"a<C", "b<R"}, "CR", "<DIV ALIGN=\"CENTER\">a</DIV>\n<DIV ALIGN=\"RIGHT\">b</DIV>\n"},
      {{"<R"}, "R", "<DIV ALIGN=\"RIGHT\"></DIV>\n"},
      {{"<C", ""}, "CB", "<P ALIGN=\"CENTER\"></P>\n\n"},
      // A run after a normal line that absorbed its blank line.
      {{"a", "", "b<R", ""}, "NBRB", "a<P>\n\n<P ALIGN=\"RIGHT\">b</P>\n\n"},
  });
}

TEST(LayoutPass, Blocks) {
  ExpectPages({
      {{"&lt;", "a  b\t<R", "", "&lt;"}, "SGGE", "<PRE>\na  b\t<R\n\n</PRE>\n"},
      // An unpaired marker leaves an empty line; the lines after it keep their kinds.
      {{"a", "&lt;", "", "b<R"}, "N0BR", "a<BR>\n\n<BR>\n<DIV ALIGN=\"RIGHT\">b</DIV>\n"},
  });
}

// Lines in forms the inline pass does not leave on their own: a neighbour's
// kind after the numbering shifted, text it left unconverted at its limit,
// the last line before a NUL. Nothing is cut that is not there.
TEST(LayoutPass, TakesOffOnlyThePiecesThatAreThere) {
  ExpectPages({
      {{" x"}, "K", "<DL><DD> x</DL>\n"},
      {{"&nbsp"}, "K", "<DL><DD>&nbsp</DL>\n"},
      {{"ab"}, "D", "<UL><LI>ab</UL>\n"},
      {{Sjis(u8"漢字")}, "D", "<UL><LI>" + Sjis(u8"漢字") + "</UL>\n"},
      {{"abc", "x"}, "12", "<OL><LI>abc\n<LI>x</OL>\n"},
      {{"x<R"}, "C", "<DIV ALIGN=\"CENTER\">x</DIV>\n"},
      {{"x<C"}, "R", "<DIV ALIGN=\"RIGHT\">x</DIV>\n"},
      {{"x<r"}, "R", "<DIV ALIGN=\"RIGHT\">x<r</DIV>\n"},
      {{"x"}, "R", "<DIV ALIGN=\"RIGHT\">x</DIV>\n"},
      {{"R"}, "R", "<DIV ALIGN=\"RIGHT\">R</DIV>\n"},
  });
  // The last line before a NUL has no newline to remove.
  EXPECT_EQ(Layout("t\nab", "TN"), PageOf("ab<BR>\n"));
  EXPECT_EQ(Layout("t\nx<R", "TR"), PageOf("<DIV ALIGN=\"RIGHT\">x</DIV>\n"));
  EXPECT_EQ(Layout("t\nx", "TD"), PageOf("<UL><LI>x</UL>\n"));
}

TEST(LayoutPass, LinesPastTheTableAreKept) {
  ConsoleCapture console;
  EXPECT_EQ(Layout("t\na\nb\nc\n", "TN"), PageOf("a<BR>\nb\nc\n"));
  EXPECT_EQ(console.bytes(), "");
}

TEST(LayoutPass, OverLongLines) {
  struct LongCase {
    std::string document;
    std::string kinds;
    std::string page;
    std::string console;
  };
  const std::string t994(994, 'x');
  const std::string t995(995, 'x');
  const std::string t983(983, 'x');
  const std::string t984(984, 'x');
  const LongCase cases[] = {
      {"t\n" + t994 + "\n", "TN", PageOf(t994 + "<BR>\n"), ""},
      // Copied as it is: it absorbs nothing and opens or closes nothing.
      {"t\n" + t995 + "\n\n", "TNB", PageOf(t995 + "\n<BR>\n"), LengthMessage(995)},
      {Lines({"t", "&nbsp;a", "&nbsp;" + t995, "&nbsp;b"}), "TKKK",
       PageOf("<DL><DD>a\n&nbsp;" + t995 + "\n<DD>b</DL>\n"), LengthMessage(1001)},
      {Lines({"t", "a<R", t995 + "<R", ""}), "TRRB", PageOf("<P ALIGN=\"RIGHT\">a<BR>\n" + t995 + "<R\n<BR>\n"),
       LengthMessage(997)},
      // The title form must fit one line of 1024 bytes.
      {t983 + "\n", "T", kHead + t983 + kHeadEnd + kClosing, ""},
      {t984 + "\n", "T", t984 + "\n" + kClosing, LengthMessage(984)},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Layout(c.document, c.kinds), c.page) << c.kinds;
    EXPECT_EQ(console.bytes(), c.console) << c.kinds;
  }
}

TEST(LayoutPass, LinesInPiecesAreCopiedWhole) {
  // A line of 1024 bytes or more arrives in pieces, and each piece takes
  // the kind of a line of its own. The pieces are joined again and none is
  // laid out by a kind, since a piece may begin inside a tag.
  const std::string image = "<IMG SRC=\"a.gif\">";
  const std::string cutInTag = std::string(1020, 'x') + image;  // cut after "<IMG"
  const std::string twoPieces = std::string(2048, 'y') + image;
  struct PieceCase {
    std::string document;
    std::string kinds;
    std::string page;
    std::string console;
  };
  const PieceCase cases[] = {
      // The second piece's kind would drop its text ('B') or cut it ('1').
      {Lines({"t", cutInTag, "a"}), "TNBN", PageOf(cutInTag + "\na<BR>\n"),
       test::ExtractMessage(1024) + LengthMessage(1024)},
      {Lines({"t", cutInTag, "a"}), "TN1N", PageOf(cutInTag + "\na<BR>\n"),
       test::ExtractMessage(1024) + LengthMessage(1024)},
      // Pieces of 1024 bytes in the middle are over-long as they always were.
      {Lines({"t", twoPieces}), "TNNN", PageOf(twoPieces + "\n"),
       test::ExtractMessage(1024) + LengthMessage(1024) + test::ExtractMessage(1024) + LengthMessage(1024)},
      // The document's end is no cut: its last line still gets its newline.
      {"t\n" + std::string(1030, 'z'), "TNN", PageOf(std::string(1030, 'z') + "\n"),
       test::ExtractMessage(1024) + LengthMessage(1024)},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Layout(c.document, c.kinds), c.page) << c.kinds;
    EXPECT_EQ(console.bytes(), c.console) << c.kinds;
  }
}

TEST(LayoutPass, PageLimitDropsALineInPiecesWhole) {
  // The first piece of the last line fits, the second does not: the page
  // must not end inside that line (it may be inside a tag), so all of it goes.
  std::vector<std::string> lines = {"t"};
  std::string body;
  for (int k = 0; k < 86; ++k) {
    lines.push_back(std::string(99, 'x'));
    body += std::string(99, 'x') + "<BR>\n";
  }
  lines.push_back(std::string(2000, 'y'));
  ConsoleCapture console;
  EXPECT_EQ(Layout(Lines(lines), TitleAnd(88, 'N')), PageOf(body));
  EXPECT_EQ(console.bytes(), test::ExtractMessage(1024) + LengthMessage(1024) + LengthMessage(10987));
}

// The widest tagged line: 25 bytes more than its text.
TEST(LayoutLine, ReturnsTheLengthOfItsOutput) {
  JobBuffers& job = test::SetUp("", "TCN");
  UntestedSink out(job.LineOutBuffer, kLineOutRoom);
  out.Append("x");
  EXPECT_EQ(LayoutLine(job, 1, 2, "ab<C", 4, out), 29);
  EXPECT_EQ(std::string(out.Data(), static_cast<size_t>(out.Length())), "x<DIV ALIGN=\"CENTER\">ab</DIV>\n");
}

TEST(LayoutPass, LineCountLimit) {
  // Lines 0 to 1024 are laid out; the 1026th line and all after it are dropped.
  std::string document = "t\n";
  std::string body;
  for (int i = 1; i <= 1024; ++i) {
    document += "a\n";
    body += "a<BR>\n";
  }
  {
    ConsoleCapture console;
    EXPECT_EQ(Layout(document, TitleAnd(1024, 'N')), PageOf(body));
    EXPECT_EQ(console.bytes(), "");
  }
  for (const int extra : {1, 3}) {
    std::string longer = document;
    for (int k = 0; k < extra; ++k) longer += "b\n";
    ConsoleCapture console;
    EXPECT_EQ(Layout(longer, TitleAnd(1024 + extra, 'N')), PageOf(body));
    EXPECT_EQ(console.bytes(), LineCountMessage(1025));
  }
  // Line 1025 is laid out before the count is checked.
  ConsoleCapture console;
  EXPECT_EQ(Layout(document + std::string(995, 'b') + "\n", TitleAnd(1025, 'N')), PageOf(body));
  EXPECT_EQ(console.bytes(), LengthMessage(995) + LineCountMessage(1025));
}

// Block lines of 99 bytes give 100-byte page lines; the head of "t" is 42.
std::string PageDocument(int lastLength) {
  std::string document = "t\n";
  for (int i = 0; i < 101; ++i) document += std::string(99, 'x') + "\n";
  return document + std::string(lastLength, 'y') + "\n";
}

TEST(LayoutPass, PageLengthLimit) {
  const std::string kinds = TitleAnd(102, 'G');
  {
    // 42 + 10100 + 83 + 15: exactly 10240 bytes with the closing line.
    ConsoleCapture console;
    const std::string page = Layout(PageDocument(82), kinds);
    EXPECT_EQ(page.size(), 10240u);
    EXPECT_EQ(page.substr(page.size() - 15), kClosing);
    EXPECT_EQ(console.bytes(), "");
  }
  {
    // One byte more: the last line stays, the closing line does not.
    ConsoleCapture console;
    const std::string page = Layout(PageDocument(83), kinds);
    EXPECT_EQ(page, PageDocument(83).replace(0, 2, kHead + "t" + kHeadEnd));
    EXPECT_EQ(page.size(), 10226u);
    EXPECT_EQ(console.bytes(), kYellow + LengthMessage(10241));
  }
  {
    // A line that does not fit is dropped with all after it; the closing line still fits.
    const std::string document = PageDocument(82).substr(0, 2 + 101 * 100) + std::string(200, 'y') + "\nz\n";
    ConsoleCapture console;
    const std::string page = Layout(document, kinds + "G");
    EXPECT_EQ(page, PageDocument(82).substr(0, 2 + 101 * 100).replace(0, 2, kHead + "t" + kHeadEnd) + kClosing);
    EXPECT_EQ(console.bytes(), LengthMessage(42 + 10100 + 201));
  }
}

}  // namespace
}  // namespace tamsek
