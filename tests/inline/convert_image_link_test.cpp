#include "inline/convert_image_link.h"

#include <gtest/gtest.h>

#include <string>

#include "inline_fixture.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Sjis;

std::string Image(const std::string& segment) { return test::ConvertSegmentWith(segment, ConvertImageLink); }

TEST(ConvertImageLink, GifAndJpgNamesWithoutTwoByteCharacters) {
  struct Case {
    std::string segment;
    std::string output;
  };
  const Case cases[] = {
      {"<photo.gif>", "<IMG SRC=\"photo.gif\">"},
      {"<Photo.JPG>", "<IMG SRC=\"Photo.JPG\">"},
      {"<img/top.gif>", "<IMG SRC=\"img/top.gif\">"},
      {"<a b.gif>", "<IMG SRC=\"a b.gif\">"},
      {"<.gif>", "<IMG SRC=\".gif\">"},
      {Sjis(u8"<ｼｬｼﾝ.gif>"), Sjis(u8"<IMG SRC=\"ｼｬｼﾝ.gif\">")},
      {Sjis(u8"<写真.gif>"), Sjis(u8"&lt;写真.gif&gt;")},
      {"<pic.jpeg>", "&lt;pic.jpeg&gt;"},
      {"<a.gif >", "&lt;a.gif&nbsp;&gt;"},
      {"<index.htm>", "&lt;index.htm&gt;"},
      {"<b>", "&lt;b&gt;"},
      {"<>", "&lt;&gt;"},
      // The name goes in with '&' and '"' as entities, so it cannot end the
      // value early; its spaces stay.
      {"<a&b.gif>", "<IMG SRC=\"a&amp;b.gif\">"},
      {"<a\"b.Gif>", "<IMG SRC=\"a&quot;b.Gif\">"},
      {"<\"onerror=alert(1)//.gif>", "<IMG SRC=\"&quot;onerror=alert(1)//.gif\">"},
      {"<x.gif?a=1&amp;b=\"2\".gif>", "<IMG SRC=\"x.gif?a=1&amp;amp;b=&quot;2&quot;.gif\">"},
      // A source a browser would run or embed is text; other schemes are not.
      {"<javascript:alert(1)//.gif>", "&lt;javascript:alert(1)//.gif&gt;"},
      {"<JavaScript:x.gif>", "&lt;JavaScript:x.gif&gt;"},
      {"< java\tscript:x.gif>", "&lt;&nbsp;java\tscript:x.gif&gt;"},
      {"<\x01vbscript:x.jpg>", "&lt;\x01vbscript:x.jpg&gt;"},
      {"<DATA:image/gif,x.gif>", "&lt;DATA:image/gif,x.gif&gt;"},
      {"<javascript&#58;x.gif>", "<IMG SRC=\"javascript&amp;#58;x.gif\">"},
      {"<http://x/a.gif>", "<IMG SRC=\"http://x/a.gif\">"},
      {"<javascript.gif>", "<IMG SRC=\"javascript.gif\">"},
      {"<datax:a.gif>", "<IMG SRC=\"datax:a.gif\">"},
      {"<x.jPg>", "<IMG SRC=\"x.jPg\">"},
      {"<gif>", "&lt;gif&gt;"},
      {"<a.png>", "&lt;a.png&gt;"},
      {"<a.gjf>", "&lt;a.gjf&gt;"},
      {"<a,gif>", "&lt;a,gif&gt;"},
      // A lead byte without its second byte, or a byte of no character, is
      // no name either: a reader that decodes by pairs would join it with
      // what follows (the closing quote, where it ends the name).
      {"<a\x81.gif>", "&lt;a\x81.gif&gt;"},
      {"<a.\x81gif>", "&lt;a.\x81gif&gt;"},
      {"<\x80\xa0\xfd\xfe\xff.gif>", "&lt;\x80\xa0\xfd\xfe\xff.gif&gt;"},
      {"<\xa1\xdf.gif>", "<IMG SRC=\"\xa1\xdf.gif\">"},
      {Sjis(u8"<a.gif字>"), Sjis(u8"&lt;a.gif字&gt;")},
      // An entity before a two-byte character does not make it a name.
      {Sjis(u8"<a&\"字.gif>"), Sjis(u8"&lt;a&\"字.gif&gt;")},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Image(c.segment), c.output) << c.segment;
    EXPECT_EQ(console.bytes(), "");
  }
}

TEST(ConvertImageLink, TwoByteCharactersAreFoundAtEveryPlaceOfTheName) {
  // The name is looked at a chunk (sixteen bytes) at a time: a character at
  // each place of a name of two dozen bytes, across the edges of chunks, makes it
  // text, and so does a lead byte without its second byte; one-byte kana
  // does not.
  const std::string kanji = Sjis(u8"記");
  for (size_t k = 0; k <= 20; ++k) {
    std::string name(20, '-');
    const std::string text = name.substr(0, k) + kanji + name.substr(k) + ".gif";
    EXPECT_EQ(Image("<" + text + ">"), "&lt;" + text + "&gt;") << k;
    if (k == name.size()) break;
    name[k] = '\x81';
    EXPECT_EQ(Image("<" + name + ".gif>"), "&lt;" + name + ".gif&gt;") << k;
    name[k] = '\xb1';
    EXPECT_EQ(Image("<" + name + ".gif>"), "<IMG SRC=\"" + name + ".gif\">") << k;
  }
}

TEST(ConvertImageLink, TagsOntoLittleRoomAreCutWhereTheRoomEnds) {
  // A sink with less room than the longest tag takes the appends that test
  // their room: the same bytes as with room enough, cut at the room, and
  // nothing written past it (the buffer is exactly the room).
  const std::string segments[] = {"<photo.gif>", "<" + std::string(40, 'n') + ".jpg>", "<a&b\".gif>"};
  for (const std::string& segment : segments) {
    const std::string full = Image(segment);
    const int n = static_cast<int>(full.size());
    for (int room : {1, 2, 11, n - 1, n, n + 1, 2 * n}) {
      EXPECT_EQ(test::ConvertOnto(room, segment, ConvertImageLink), full.substr(0, room - 1))
          << segment << " in " << room;
    }
  }
}

TEST(ConvertImageLink, SegmentsOver1009BytesAreDroppedWithAMessage) {
  auto named = [](int length, const std::string& ending) {
    return test::Cat({"<", std::string(static_cast<size_t>(length) - 1 - ending.size(), 'n'), ending});
  };
  struct Case {
    std::string segment;
    std::string output;
    std::string console;
  };
  const std::string message = test::Yellow(u8"ｴﾗｰ:画像リンク処理で文字数をｵｰﾊﾞｰしました ");
  const std::string name1007 = named(1009, ".gif>").substr(1, 1007);
  const Case cases[] = {
      {named(1009, ".gif>"), "<IMG SRC=\"" + name1007 + "\">", ""},
      {named(1010, ".gif>"), "", message + "1010" + Sjis(u8"文字\n")},
      // The length comes first, image or not.
      {named(1010, ".htm>"), "", message + "1010" + Sjis(u8"文字\n")},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const std::string out = Image(c.segment);
    EXPECT_EQ(out, c.output) << c.segment.size();
    EXPECT_EQ(console.bytes(), c.console);
  }
  EXPECT_EQ(Image(named(1009, ".jpg>")).size(), 1019u);
}

}  // namespace
}  // namespace tamsek
