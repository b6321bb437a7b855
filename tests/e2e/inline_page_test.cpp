// Inline markup through the built program: the page on disk, CR LF and all.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <string>

#include "inline/anchor_examples.h"
#include "inline/line_examples.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::RunTamsek;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Converts the source with the built program and compares the page on disk.
void ExpectPage(const std::u8string& source, const std::u8string& page) {
  // Sources and pages are written as UTF-8 literals in the tests and turned into Shift-JIS here,
  // the encoding the program reads and writes.
  TempDir dir;
  WriteFile(dir / "memo.txt", Sjis(source));
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(r.status, 0);
  // Both sides are turned back into UTF-8 only so that a mismatch can be read in the test's
  // output.
  EXPECT_EQ(test::Utf8(ReadFile(dir / "memo.htm")), test::Utf8(test::OnDisk(Sjis(page))));
  // No error message may appear, so this helper suits only sources that convert without any cut;
  // tests that expect one call the program themselves.
  EXPECT_EQ(r.output.find(Sjis(u8"ｴﾗｰ")), std::string::npos) << test::Utf8(r.output);
}

TEST(InlinePage, EveryInlineForm) {
  // The first line becomes the title, where markup is escaped but makes no tags. A line of just
  // "<" opens or closes preformatted text, in which links and images stay text and blanks stay
  // blanks. "<R" aligns a line to the right only at its very end, so "end<R<a<b>" is plain text.
  const std::u8string source =
      u8"My <page<index.htm> 1<2\n"
      u8"Call <home<1:123-456> now\n"
      u8"<logo.gif<2:index.htm> <mail<3:x@y> <写真.gif<a.htm>\n"
      u8"x <a.gif><B.JPG> y <写真.gif> <pic.jpeg>\n"
      u8"a>b <x.gif>\n"
      u8"<a<b.c<d.e> <a<1:x> <<a.gif> <a<> <> &\"\n"
      u8"・項目 <top<index.htm>\n"
      u8"Tokyo <map<m.htm><R\n"
      u8"<\n"
      u8"a  <b.gif> <c<d.htm>\n"
      u8"<\n"
      u8"end<R<a<b>\n";
  // In "<a<b.c<d.e>" only the last two parts form the link, and "<a" before them stays text. A '>'
  // earlier in the line, as in "a>b <x.gif>", stops the image. 写真.gif is refused as an image but
  // is fine as the text of a link.
  const std::u8string page =
      u8"<HTML><HEAD><TITLE>My &lt;page&lt;index.htm&gt; 1&lt;2</TITLE></HEAD><BODY>\n"
      u8"Call&nbsp;<A HREF=\"tel:123-456\" accesskey=\"1\">home</A>&nbsp;now<BR>\n"
      u8"<A HREF=\"index.htm\" accesskey=\"2\"><IMG SRC=\"logo.gif\"></A>&nbsp;"
      u8"<A HREF=\"mailto:x@y\" accesskey=\"3\">mail</A>&nbsp;<A HREF=\"a.htm\">写真.gif</A><BR>\n"
      u8"x&nbsp;<IMG SRC=\"a.gif\"><IMG SRC=\"B.JPG\">&nbsp;y&nbsp;&lt;写真.gif&gt;&nbsp;&lt;pic.jpeg&gt;<BR>\n"
      u8"a&gt;b&nbsp;&lt;x.gif&gt;<BR>\n"
      u8"&lt;a<A HREF=\"d.e\">b.c</A>&nbsp;&lt;a&lt;1:x&gt;&nbsp;&lt;&lt;a.gif&gt;&nbsp;&lt;a&lt;&gt;&nbsp;"
      u8"&lt;&gt;&nbsp;&\"<BR>\n"
      u8"<UL><LI>項目&nbsp;<A HREF=\"index.htm\">top</A></UL>\n"
      u8"<DIV ALIGN=\"RIGHT\">Tokyo&nbsp;<A HREF=\"m.htm\">map</A></DIV>\n"
      u8"<PRE>\n"
      u8"a  &lt;b.gif&gt; &lt;c&lt;d.htm&gt;\n"
      u8"</PRE>\n"
      u8"end&lt;R&lt;a&lt;b&gt;<BR>\n"
      u8"</BODY></HTML>\n";
  ExpectPage(source, page);
}

TEST(InlinePage, ConverterExamplesAsNormalLines) {
  // The lines of the inline pass's test, further splitter, escaping and
  // image cases, and the anchors of the anchor converter's test, each on a
  // normal line of its own.
  struct Case {
    std::u8string line;
    std::u8string text;
  };
  const Case cases[] = {
      {u8"a b", u8"a&nbsp;b"},
      {u8"1<2", u8"1&lt;2"},
      {u8"x<r", u8"x&lt;r"},
      {u8"<Rx", u8"&lt;Rx"},
      {u8"a&b", u8"a&b"},
      {u8"<photo.gif>", u8"<IMG SRC=\"photo.gif\">"},
      {u8"<Photo.JPG>", u8"<IMG SRC=\"Photo.JPG\">"},
      {u8"<img/top.gif>", u8"<IMG SRC=\"img/top.gif\">"},
      {u8"<a b.gif>", u8"<IMG SRC=\"a b.gif\">"},
      {u8"<.gif>", u8"<IMG SRC=\".gif\">"},
      {u8"<ｼｬｼﾝ.gif>", u8"<IMG SRC=\"ｼｬｼﾝ.gif\">"},
      {u8"<写真.gif>", u8"&lt;写真.gif&gt;"},
      {u8"<pic.jpeg>", u8"&lt;pic.jpeg&gt;"},
      {u8"<a.gif >", u8"&lt;a.gif&nbsp;&gt;"},
      {u8"<index.htm>", u8"&lt;index.htm&gt;"},
      {u8"<b>", u8"&lt;b&gt;"},
      {u8"<a&b.gif>", u8"<IMG SRC=\"a&amp;b.gif\">"},
  };
  std::u8string source = u8"Examples\n";
  std::u8string page = u8"<HTML><HEAD><TITLE>Examples</TITLE></HEAD><BODY>\n";
  const auto add = [&](std::u8string_view line, std::u8string_view text) {
    source += std::u8string(line) + u8"\n";
    page += std::u8string(text) + u8"<BR>\n";
  };
  for (const auto& c : test::kLineExamples) add(c.line, c.output);
  for (const auto& c : cases) add(c.line, c.text);
  for (const auto& c : test::kAnchorExamples) add(c.segment, c.output);
  page += u8"</BODY></HTML>\n";
  ExpectPage(source, page);
}

TEST(InlinePage, HostileImagesAndLinksStayInsideTheirAttributes) {
  // Each name ends as an image or link should, so the ending alone would let it through. Quotes
  // inside must not end the attribute, and the javascript, vbscript and data schemes must be
  // refused in any case, also behind a key such as "1:" and a blank.
  const std::u8string source =
      u8"T\n"
      u8"<\"onerror=document.body.style.background='red'//.gif>\n"
      u8"<x<a.htm\" onclick=\"alert(1)>\n"
      u8"<js<javascript:alert(1).htm>\n"
      u8"<js<1: JavaScript:alert(1).htm> <v<vbscript:x.htm> <d.gif<data:text/html,x.htm>\n"
      u8"<data:image/gif,x.gif> <shop<shop.htm?item=1&size=2>\n";
  // An accepted name has its quotes written as &quot;, so all of it stays the value of SRC or
  // HREF. A refused one gets no tag, and its brackets are escaped like any other text.
  const std::u8string page =
      u8"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n"
      u8"<IMG SRC=\"&quot;onerror=document.body.style.background='red'//.gif\"><BR>\n"
      u8"<A HREF=\"a.htm&quot; onclick=&quot;alert(1)\">x</A><BR>\n"
      u8"&lt;js&lt;javascript:alert(1).htm&gt;<BR>\n"
      u8"&lt;js&lt;1:&nbsp;JavaScript:alert(1).htm&gt;&nbsp;&lt;v&lt;vbscript:x.htm&gt;&nbsp;"
      u8"&lt;d.gif&lt;data:text/html,x.htm&gt;<BR>\n"
      u8"&lt;data:image/gif,x.gif&gt;&nbsp;<A HREF=\"shop.htm?item=1&amp;size=2\">shop</A><BR>\n"
      u8"</BODY></HTML>\n";
  ExpectPage(source, page);
}

TEST(InlinePage, ALineOfManyLinksKeepsEveryTagWhole) {
  // 50 links convert to 1650 bytes, which the later passes read in pieces;
  // the pieces join again instead of a newline cutting a tag. (The second
  // piece took a line number, so "end" meets the end of the kinds.)
  std::string links;
  std::string anchors;
  // Each source link takes 16 bytes, so the line has 800 and is loaded whole. Each result takes
  // 33, and 50 of them make the 1650 that go over 1024. The line is thus too long only after its
  // links are made.
  for (int k = 0; k < 50; ++k) {
    links += "<top<index.htm> ";
    anchors += "<A HREF=\"index.htm\">top</A>&nbsp;";
  }
  TempDir dir;
  WriteFile(dir / "memo.txt", "T\n" + links + "\nend\n");
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(r.status, 2) << "written, after the messages of the cut lines";
  // No <BR> follows the links: the line is too long for its tags and is copied without them.
  EXPECT_EQ(ReadFile(dir / "memo.htm"),
            test::OnDisk("<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n" + anchors + "\nend\n</BODY></HTML>\n"));
}

TEST(InlinePage, OverLongResultKeepsTheTextWithItsBracketsEscaped) {
  // 18 lines of 596 bytes each once their spaces are escaped outgrow the
  // document; the page is laid out from the source as loaded, its brackets
  // escaped, so none of its tags reaches the page. Alignment still works.
  std::string source = "T\n";
  std::string page = "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n";
  // One letter and 99 blanks: each blank grows to the six bytes of &nbsp;, so the line takes 1 +
  // 594 + 1 = 596 bytes with its newline.
  const std::string line = "a" + std::string(99, ' ');
  for (int k = 0; k < 18; ++k) {
    source += line + "\n";
    // The blanks stay plain here, which shows that the page was built from the loaded source and
    // not from the escaped text.
    page += line + "<BR>\n";
  }
  source += "<x.gif>\n<script>alert(1)</script>\n<top<index.htm> & more\nTokyo<R\n";
  page +=
      "&lt;x.gif&gt;<BR>\n&lt;script&gt;alert(1)&lt;/script&gt;<BR>\n&lt;top&lt;index.htm&gt; & more<BR>\n"
      "<DIV ALIGN=\"RIGHT\">Tokyo</DIV>\n</BODY></HTML>\n";
  TempDir dir;
  WriteFile(dir / "memo.txt", source);
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(ReadFile(dir / "memo.htm"), test::OnDisk(page));
  // 10730 is the title line's 2 bytes plus 18 times 596, so the four lines after these are not in
  // the count.
  EXPECT_NE(r.output.find("\x1b[0;1;33m" + Sjis(u8"ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました 10730文字\n")),
            std::string::npos)
      << test::Utf8(r.output);
}

}  // namespace
}  // namespace tamsek
