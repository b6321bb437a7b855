#include "structure/final_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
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
      // Many stops in one chunk of the page.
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

// The pass's two forms, by chunks and a line at a time, each reached by
// name in this one build.
struct Form {
  const char* name;
  int (*pass)(JobBuffers&, const char*, char*);
};
constexpr Form kForms[] = {{"by chunks", FinalPassByChunks}, {"by lines", FinalPassByLines}};

std::string FinishBy(const Form& form, std::string_view page, std::string_view kinds) {
  JobBuffers& job = test::SetUp(page, kinds);
  const int n = form.pass(job, job.DocumentBuffer, job.WorkBuffer);
  return std::string(job.WorkBuffer, static_cast<std::size_t>(n));
}

// Both forms on the same pages: tabs alone, in runs and in blocks, markers
// wherever they fall in a chunk, and every way a line ends (a newline, the
// page's NUL, an empty line, the line limit, a piece of a longer line, the
// page room); each gives the same page and the same messages.
TEST(FinalPass, BothFormsFinishTheSamePages) {
  std::string tabs40;
  for (int k = 0; k < 40; ++k) tabs40 += kTab;
  const std::string x13(13, 'x');  // with "t\n", a '<' after it ends the first chunk
  const std::string x1022(1022, 'x');
  const std::string x1030(1030, 'x');
  const std::string roomLine = std::string(1000, '\t') + "\n";
  std::string roomPage;
  while (roomPage.size() + roomLine.size() < static_cast<std::size_t>(kPageRoom)) roomPage += roomLine;
  std::string roomFinishedLine;
  for (int k = 0; k < 1000; ++k) roomFinishedLine += kTab;
  roomFinishedLine += "\n";
  std::string roomFinished;
  while (roomFinished.size() + roomFinishedLine.size() <= static_cast<std::size_t>(kPageRoom) - 1) {
    roomFinished += roomFinishedLine;
  }
  struct Case {
    std::string page;
    std::string kinds;
    std::string finished;
  };
  const Case cases[] = {
      {"t\n\tx\n", "TN", "t\n" + kTab + "x\n"},
      {"t\n\t\tx\t\n", "TN", "t\n" + kTab + kTab + "x" + kTab + "\n"},
      {"t\n" + std::string(40, '\t') + "x\n", "TN", "t\n" + tabs40 + "x\n"},
      {"t\n\tx<R\n\ty\n", "TGN", "t\n\tx&lt;R\n" + kTab + "y\n"},
      {"t\na\x01\x08\x0b\x1f\tb\n", "TN", "t\na\x01\x08\x0b\x1f" + kTab + "b\n"},
      {"t\n\x81\t\n", "TN", "t\n\x81" + kTab + "\n"},
      {kHead + "a\tb</TITLE></HEAD><BODY>\n", "T", kHead + "a" + kTab + "b</TITLE></HEAD><BODY>\n"},
      // Markers, and a '<' that is none, also as the last byte of a chunk.
      {"t\nx<R<BR>\n<C\n", "TNN", "t\nx&lt;R<BR>\n&lt;C\n"},
      {"t\n" + x13 + "<R\n", "TN", "t\n" + x13 + "&lt;R\n"},
      {"t\n" + x13 + "<BR>\n", "TN", "t\n" + x13 + "<BR>\n"},
      {"t\nx<r<\n", "TN", "t\nx<r<\n"},
      // The page's NUL ends the last line, with or without a newline.
      {"a\nb\tc", "TN", "a\nb" + kTab + "c\n"},
      {"a\nx<R", "TN", "a\nx&lt;R\n"},
      {"a\nx<", "TN", "a\nx<\n"},
      {"a\n\t", "TN", "a\n" + kTab + "\n"},
      {"", "", ""},
      {"\n", "N", "\n"},
      {"a\n\n\n\tb\n", "TNNN", "a\n\n\n" + kTab + "b\n"},
      // The longest line, and one in pieces.
      {"t\n" + x1022 + "\t\n\t\n", "TNN", "t\n" + x1022 + kTab + "\n" + kTab + "\n"},
      {"t\n" + x1030 + "\t<R\n\ty\n", "TNNG", "t\n" + x1030 + kTab + "&lt;R\n\ty\n"},
      // Lines that fill the page room.
      {roomPage, "", roomFinished},
  };
  for (const auto& c : cases) {
    std::string messages[2];
    for (int f = 0; f < 2; ++f) {
      ConsoleCapture console;
      EXPECT_EQ(FinishBy(kForms[f], c.page, c.kinds), c.finished) << kForms[f].name << ": " << c.page.substr(0, 80);
      messages[f] = console.Take();
    }
    EXPECT_EQ(messages[0], messages[1]) << c.page.substr(0, 80);
  }
}

// And on pages of random lines, mostly short, some past the line limit:
// the two forms agree wherever the chunks fall.
TEST(FinalPass, BothFormsAgreeOnMixedPages) {
  const char alphabet[] = {'a', '\t', '\t', '<', 'R', 'C', ' ', '\x81', '\x01', '>'};
  std::mt19937 random(31);
  for (int round = 0; round < 400; ++round) {
    std::string page;
    std::string kinds;
    const int lines = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      const int length = random() % 8 == 0 ? 1000 + static_cast<int>(random() % 60) : static_cast<int>(random() % 70);
      for (int k = 0; k < length; ++k) page += alphabet[random() % sizeof alphabet];
      if (i + 1 < lines || random() % 2 == 0) page += '\n';
      kinds += random() % 4 == 0 ? 'G' : 'N';
    }
    std::string finished[2];
    std::string messages[2];
    for (int f = 0; f < 2; ++f) {
      ConsoleCapture console;
      finished[f] = FinishBy(kForms[f], page, kinds + kinds);
      messages[f] = console.Take();
    }
    ASSERT_EQ(finished[0], finished[1]) << "round " << round;
    ASSERT_EQ(messages[0], messages[1]) << "round " << round;
  }
}

}  // namespace
}  // namespace tamsek
