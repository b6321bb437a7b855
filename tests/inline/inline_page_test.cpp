// Inline markup through the built program: the page on disk, CR LF and all.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::RunTamsek;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Puts a CR before each LF, so text that already has CR LF would get a second CR. Reading byte by
// byte also works on Shift-JIS, where the second byte of a two-byte character is never 0x0A.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(InlinePage, EveryInlineForm) {
  // The first line becomes the title and a lone "<" opens or closes the preformatted block; in
  // both places brackets are only escaped.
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
  // In "<a<b.c<d.e>" the last two "<" form the link, so the first stays text. In "a>b <x.gif>" the
  // early ">" leaves the whole line plain. "<R" aligns a line only at its end; inside "end<R<a<b>"
  // it is escaped.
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
  TempDir dir;
  WriteFile(dir / "memo.txt", Sjis(source));
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(r.status, 0);
  // Both sides are turned into UTF-8 only to make a failure readable.
  EXPECT_EQ(test::Utf8(ReadFile(dir / "memo.htm")), test::Utf8(Crlf(Sjis(page))));
  EXPECT_EQ(r.output.find(Sjis(u8"ｴﾗｰ")), std::string::npos) << test::Utf8(r.output);
}

TEST(InlinePage, OverLongResultLeavesTheTextUnconverted) {
  // 18 lines of 596 bytes each once their spaces are escaped outgrow the
  // document; the page is laid out from the source as loaded.
  std::string source = "T\n";
  std::string page = "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n";
  const std::string line = "a" + std::string(99, ' ');
  // Each line grows to 1 + 99 * 6 + 1 = 596 bytes. With the 2 bytes of the title line, 17 lines
  // give 10134, still within 10240, and the 18th gives the 10730 in the message.
  for (int k = 0; k < 18; ++k) {
    source += line + "\n";
    page += line + "<BR>\n";
  }
  source += "<x.gif>\n";
  page += "<x.gif><BR>\n</BODY></HTML>\n";
  TempDir dir;
  WriteFile(dir / "memo.txt", source);
  auto r = RunTamsek(dir.path(), {"memo.txt"});
  EXPECT_EQ(ReadFile(dir / "memo.htm"), Crlf(page));
  EXPECT_NE(r.output.find("\x1b[0;1;33m" + Sjis(u8"ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました 10730文字\n")),
            std::string::npos)
      << test::Utf8(r.output);
}

}  // namespace
}  // namespace tamsek
