// The index page builder: names in links that cannot end their attribute
// or read as a scheme, labels cut where they may be cut, and page names.
#include "site/index_page.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Sjis;

std::string Escaped(const std::string& page) {
  std::string out(6 * page.size() + 2, '\0');
  out.resize(static_cast<std::size_t>(EscapeLinkName(page, out.data())));
  return out;
}

TEST(IndexPage, LinkNamesStayTheFileTheyName) {
  struct Case {
    std::string page;
    std::string href;
  };
  const Case cases[] = {
      {"memo.htm", "memo.htm"},
      {"a&b\".htm", "a&amp;b&quot;.htm"},
      {"<i>.htm", "&lt;i&gt;.htm"},
      {"50% off#1?.htm", "50%25%20off%231%3F.htm"},
      {"javascript:alert(1).htm", "./javascript:alert(1).htm"},
      {std::string("tab\t\x7f.htm"), "tab%09%7F.htm"},
      // Second bytes that look like a backslash, a '|' or a letter stay
      // inside their characters.
      {Sjis(u8"表ソ能.htm"), Sjis(u8"表ソ能.htm")},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.page), c.href) << test::Utf8(c.page);
}

TEST(IndexPage, PageNamesCountFromTheFirst) {
  char room[24];
  EXPECT_EQ(IndexPageName(1, room), "index.htm");
  EXPECT_EQ(IndexPageName(2, room), "index2.htm");
  EXPECT_EQ(IndexPageName(12, room), "index12.htm");
}

// The label of the one link on a page of its own.
std::string OnlyLabel(const std::string& label) {
  static IndexPage page;  // large: static, as the program keeps it
  page.Begin("f", false);
  EXPECT_TRUE(page.Add("p.htm", label));
  page.End({}, {});
  const std::string bytes(page.Bytes());
  const std::string open = "<A HREF=\"p.htm\" accesskey=\"1\">";
  const auto start = bytes.find(open) + open.size();
  return bytes.substr(start, bytes.find("</A>", start) - start);
}

TEST(IndexPage, LongLabelsAreCutBetweenCharactersAndOutsideEntities) {
  const std::string two = Sjis(u8"表");
  struct Case {
    std::string label;
    std::size_t kept;
  };
  const Case cases[] = {
      {std::string(3000, 'a'), kIndexLabelLimit},
      // The limit falls inside a two-byte character: it goes whole.
      {std::string(1, 'a') +
           [&] {
             std::string s;
             while (s.size() < 3000) s += two;
             return s;
           }(),
       kIndexLabelLimit - 1},
      // ... or inside an entity: it goes whole too.
      {std::string(kIndexLabelLimit - 2, 'a') + "&lt;" + std::string(100, 'b'), kIndexLabelLimit - 2},
      {std::string(kIndexLabelLimit - 4, 'a') + "&lt;" + std::string(100, 'b'), kIndexLabelLimit},
  };
  for (const auto& c : cases) {
    const std::string label = OnlyLabel(c.label);
    EXPECT_EQ(label.size(), c.kept);
    EXPECT_EQ(label, c.label.substr(0, c.kept));
  }
  // The limit counts the label as written: in UTF-8 a kanji takes three bytes.
  static IndexPage utf8;
  utf8.Begin("f", false, PageEncoding::kUtf8);
  std::string kanji;
  while (kanji.size() < 3000) kanji += two;
  utf8.Add("p.htm", kanji);
  utf8.End({}, {});
  EXPECT_NE(std::string(utf8.Bytes()).find(kanji.substr(0, 2 * (kIndexLabelLimit / 3)) + "</A>"), std::string::npos);
  // A label that is empty shows the page's name, as text.
  static IndexPage page;
  page.Begin("f", false);
  page.Add("a&b.htm", "");
  EXPECT_NE(std::string(page.Bytes()).find(">a&amp;b.htm</A>"), std::string::npos);
}

}  // namespace
}  // namespace tamsek
