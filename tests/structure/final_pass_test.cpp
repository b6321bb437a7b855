#include "structure/final_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure_fixture.h"
#include "worked_example.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Finish;
using test::kClosing;
using test::kHead;
using test::kHeadEnd;
using test::LayoutAndFinish;
using test::Lines;
using test::Sjis;

const std::string kTab = Sjis(u8"　　　　");

TEST(FinalPass, LeavesAPageWithoutTabsOrMarkersAsItIs) {
  ConsoleCapture console;
  EXPECT_EQ(Finish(test::kWorkedPage, "TNN0KKDDM122RR0CSGEN"), test::kWorkedPage);
  EXPECT_EQ(console.bytes(), "");
}

TEST(FinalPass, Lines) {
  struct Case {
    std::string line;
    char kind;
    std::string finished;
  };
  const std::string hyou = Sjis(u8"表");  // its second byte is a backslash
  const Case cases[] = {
      {"\tx<BR>", 'N', kTab + "x<BR>"},
      {"\t\tx", 'N', kTab + kTab + "x"},
      {"a\t", 'D', "a" + kTab},
      {hyou + "\t", 'N', hyou + kTab},
      {"\x81\t", 'N', "\x81" + kTab},  // a lead byte alone
      {kHead + "a\tb</TITLE></HEAD><BODY>", 'T', kHead + "a" + kTab + "b</TITLE></HEAD><BODY>"},
      // Block lines keep their tabs and spaces.
      {"a \tb", 'G', "a \tb"},
      // A '<' before 'R' or 'C' is a leftover marker wherever it stands,
      // even before text the inline pass escaped and inside a block.
      {"x<R", 'N', "x&lt;R"},
      {"x<C<BR>", 'N', "x&lt;C<BR>"},
      {"x<R&lt;a&lt;b&gt;<BR>", 'N', "x&lt;R&lt;a&lt;b&gt;<BR>"},
      {"<Rx<BR>", 'N', "&lt;Rx<BR>"},
      {"x<R", 'G', "x&lt;R"},
      {"\tx<R", 'G', "\tx&lt;R"},
      {"x<r<BR>", 'N', "x<r<BR>"},
      // Other control bytes pass as they are.
      {"a\x01\x08\x0b\x1f\tb", 'N', "a\x01\x08\x0b\x1f" + kTab + "b"},
      // Many stops in one block of the page.
      {"\t<R\t<C\t\t<R<C<BR>", 'N', kTab + "&lt;R" + kTab + "&lt;C" + kTab + kTab + "&lt;R&lt;C<BR>"},
      {"<", 'N', "<"},
      // The tags the passes write.
      {"<P ALIGN=\"RIGHT\">a<BR>", 'R', "<P ALIGN=\"RIGHT\">a<BR>"},
      {"<DIV ALIGN=\"CENTER\">a</DIV>", 'C', "<DIV ALIGN=\"CENTER\">a</DIV>"},
      {"<A HREF=\"a.htm\">b</A><IMG SRC=\"c.gif\"><PRE>", 'N', "<A HREF=\"a.htm\">b</A><IMG SRC=\"c.gif\"><PRE>"},
  };
  for (const auto& c : cases) {
    const std::string kinds = std::string("N") + c.kind;
    EXPECT_EQ(Finish("t\n" + c.line + "\n" + kClosing, kinds), "t\n" + c.finished + "\n" + kClosing)
        << test::Utf8(c.line) << " as " << c.kind;
  }
}

TEST(FinalPass, EndsEveryLine) {
  // The last line before a NUL keeps its last byte and gets a newline.
  EXPECT_EQ(Finish("a\nb\tc", "TN"), "a\nb" + kTab + "c\n");
  EXPECT_EQ(Finish("a\nx<R", "TN"), "a\nx&lt;R\n");
  EXPECT_EQ(Finish("", ""), "");
}

// Markers left on lines whose kind went before them, followed by each tag
// the layout pass appends.
TEST(FinalPass, LeftoverMarkersAfterTheLayoutTags) {
  struct Case {
    std::vector<std::string> lines;  // as the inline pass leaves them
    std::string kinds;
    std::string page;
  };
  const Case cases[] = {
      {{"x<R"}, "T", kHead + "x&lt;R" + kHeadEnd},
      {{"t", Sjis(u8"・a"), Sjis(u8"・x<R")}, "TDD", kHead + "t" + kHeadEnd + "<UL><LI>a\n<LI>x&lt;R</UL>\n"},
      {{"t", Sjis(u8"・x<R"), Sjis(u8"・b")}, "TDD", kHead + "t" + kHeadEnd + "<UL><LI>x&lt;R\n<LI>b</UL>\n"},
      {{"t", "&nbsp;x<C"}, "TK", kHead + "t" + kHeadEnd + "<DL><DD>x&lt;C</DL>\n"},
      {{"t", "1.a", "2.x<R"}, "T12", kHead + "t" + kHeadEnd + "<OL><LI>a\n<LI>x&lt;R</OL>\n"},
      {{"t", "1.&nbsp;x<R", ""}, "TNB", kHead + "t" + kHeadEnd + "1.&nbsp;x&lt;R<P>\n\n"},
      {{"t", "1.&nbsp;x<C"}, "TN", kHead + "t" + kHeadEnd + "1.&nbsp;x&lt;C<BR>\n"},
      {{"t", "&lt;", "x<R", "&lt;"}, "TSGE", kHead + "t" + kHeadEnd + "<PRE>\nx&lt;R\n</PRE>\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutAndFinish(Lines(c.lines), c.kinds), c.page + kClosing) << Lines(c.lines);
  }
}

TEST(FinalPass, LongTitles) {
  // The longest title form is one line of 1024 bytes and comes back whole;
  // a longer title is kept as it is, without its head.
  const std::string t983(983, 'x');
  const std::string t984(984, 'x');
  ConsoleCapture console;
  EXPECT_EQ(LayoutAndFinish(t983 + "\n", "T"), kHead + t983 + kHeadEnd + kClosing);
  EXPECT_EQ(console.Take(), "");
  EXPECT_EQ(LayoutAndFinish(t984 + "\n", "T"), t984 + "\n" + kClosing);
  EXPECT_EQ(console.Take(), test::LengthMessage(984));
}

TEST(FinalPass, LinesInPiecesAreJoinedAgain) {
  // No newline comes between the pieces of a long line, so no tag is cut,
  // and a marker cut after its '<' is still found.
  const std::string image = "<IMG SRC=\"a.gif\">";
  std::string tabs1024;
  for (int k = 0; k < 1024; ++k) tabs1024 += kTab;
  struct PieceCase {
    std::string page;
    std::string kinds;
    std::string finished;
  };
  const PieceCase cases[] = {
      {std::string(1020, 'x') + image + "<BR>\n", "N", std::string(1020, 'x') + image + "<BR>\n"},
      {std::string(1023, 'x') + "<R<BR>\n", "N", std::string(1023, 'x') + "&lt;R<BR>\n"},
      {std::string(1023, '\t') + "<C\n", "G", std::string(1023, '\t') + "&lt;C\n"},
      {std::string(1024, '\t') + "<R\n", "NN", tabs1024 + "&lt;R\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Finish(c.page, c.kinds), c.finished) << c.kinds;
    EXPECT_EQ(console.bytes(), test::ExtractMessage(1024)) << c.kinds;
  }
}

// The page is scanned a chunk (sixteen bytes) at a time: wherever the
// chunks begin, a tab, a marker whose letter is in the next chunk, a '<' at
// the end of a chunk that begins a tag, and a line whose kind changes
// whether its tabs stay come out the same.
TEST(FinalPass, StopsWhereverTheyFall) {
  for (int shift = 0; shift < 40; ++shift) {
    const std::string pad(static_cast<std::size_t>(shift), 'a');
    const std::string page = "t\n" + pad + "x<R<BR>\n\tb\t<C\n<BR>\ty<C\n" + pad + "\tz\n" + kClosing;
    const std::string finished =
        "t\n" + pad + "x&lt;R<BR>\n" + kTab + "b" + kTab + "&lt;C\n<BR>\ty&lt;C\n" + pad + kTab + "z\n" + kClosing;
    EXPECT_EQ(Finish(page, "TNNGN"), finished) << "shifted by " << shift;
  }
}

// A line of 1024 bytes or more is read in pieces as the line extraction
// cuts it, and each piece counts as a line; the lines around it are
// finished as ever, also when a tab or marker of the long line came before
// the cut.
TEST(FinalPass, LongLinesCountAsTheirPieces) {
  const std::string a1000(1000, 'a');
  const std::string b30(30, 'b');
  struct Case {
    std::string line;
    std::string finished;
  };
  const Case cases[] = {
      {a1000 + "\t" + b30, a1000 + kTab + b30 + "\n"},
      {"x<R" + a1000 + b30, "x&lt;R" + a1000 + b30 + "\n"},
      // The newline alone is the second piece.
      {std::string(1024, 'c'), std::string(1024, 'c') + "\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    // The long line is lines 1 and 2, so "\ty" is line 3, a block line whose
    // tab stays, and "\tz" line 4, whose tab does not.
    EXPECT_EQ(Finish("t\n" + c.line + "\n\ty\n\tz\n", "TNGGN"), "t\n" + c.finished + "\ty\n" + kTab + "z\n")
        << c.line.size();
    EXPECT_EQ(console.bytes(), test::ExtractMessage(1024));
  }
}

// A page that no layout pass could leave, lines of 1000 tabs nearly as long
// as the page room: it is finished as far as whole lines fit the room,
// whatever the sure room for each line the fast way needs.
TEST(FinalPass, StaysInsideThePageRoom) {
  const std::string line = std::string(1000, '\t') + "\n";
  std::string document;
  while (document.size() + line.size() < static_cast<std::size_t>(kPageRoom)) document += line;
  std::string finishedLine;
  for (int k = 0; k < 1000; ++k) finishedLine += kTab;
  finishedLine += "\n";
  std::string page;
  while (page.size() + finishedLine.size() <= static_cast<std::size_t>(kPageRoom) - 1) page += finishedLine;
  ConsoleCapture console;
  EXPECT_EQ(Finish(document, ""), page);
  EXPECT_EQ(console.bytes(), "");
}

TEST(FinalPass, GrowsThePageWithoutCuttingIt) {
  // Eight lines of 994 tabs: a layout page of 8049 bytes, 63713 once finished.
  std::string document = "t\n";
  std::string page = kHead + "t" + kHeadEnd;
  for (int i = 0; i < 8; ++i) {
    document += std::string(994, '\t') + "\n";
    for (int k = 0; k < 994; ++k) page += kTab;
    page += "<BR>\n";
  }
  page += kClosing;
  ConsoleCapture console;
  const std::string finished = LayoutAndFinish(document, "TNNNNNNNN");
  EXPECT_EQ(finished.size(), 63713u);
  EXPECT_EQ(finished, page);
  EXPECT_EQ(console.bytes(), "");
}

}  // namespace
}  // namespace tamsek
