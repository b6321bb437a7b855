// The finished page as it is written: UTF-8 with its head, and the codes
// that stand in for characters without a Shift-JIS form.
#include "document/encode_page.h"

#include <gtest/gtest.h>

#include <string>

#include "document/substitute_character.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

std::string gWritten;
// Number of calls to Keep, which shows whether a page was handed over in one go or in several.
int gPieces = 0;
// The piece is copied at once, and true asks the encoder to go on. Refuse below is the counterpart
// that fails on the first piece.
bool Keep(const char* bytes, int n) {
  gWritten.append(bytes, static_cast<std::size_t>(n));
  ++gPieces;
  return true;
}
bool Refuse(const char*, int) { return false; }

std::string Encoded(const std::string& page, PageEncoding encoding) {
  gWritten.clear();
  gPieces = 0;
  const long n = EncodePage(page.data(), static_cast<int>(page.size()), encoding, Keep);
  // The count returned must equal the bytes handed over, which are more or fewer than the page's
  // own.
  EXPECT_EQ(n, static_cast<long>(gWritten.size()));
  return gWritten;
}

std::string AsText(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The source form of c as a job's conversion gives it.
std::string SourceForm(char32_t c, Substitution how) {
  char out[2];
  bool substituted = false;
  const int n = SourceFormOf(c, how, out, substituted);
  return std::string(out, static_cast<std::size_t>(n));
}

TEST(EncodePage, Utf8PagesGetTheirHeadAndEveryCharacter) {
  // Codes handed out stay in force until forgotten. One left over from another test would turn a
  // user-defined character of these pages into a reference.
  ForgetStandIns();
  const std::string head = std::string("<HTML><HEAD>") + kUtf8Head;
  struct Case {
    const char* what;
    std::string page;  // Shift-JIS
    std::string utf8;
  };
  const Case cases[] = {
      {"the head after <HEAD>", "<HTML><HEAD><TITLE>t</TITLE></HEAD>", head + "<TITLE>t</TITLE></HEAD>"},
      {"a page without its head", "x<BR>\n</BODY></HTML>\n", "x<BR>\n</BODY></HTML>\n"},
      {"a page that is the opening alone", "<HTML><HEAD>", head},
      {"kanji, half-width katakana, a backslash and a tilde", test::Sjis(u8"表ﾒ\\~"), AsText(u8"表ﾒ\\~")},
      {"a two-byte character whose second byte is a backslash", test::Sjis(u8"ソ"), AsText(u8"ソ")},
      {"a lone lead byte before markup", "\x81<BR>", AsText(u8"\uFFFD<BR>")},
      {"a code without a character and bytes that start none", "\x85\x40\x80\xa0\xfd",
       AsText(u8"\uFFFD\uFFFD\uFFFD\uFFFD")},
      {"a lead byte at the end", "a\x88", AsText(u8"a\uFFFD")},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.page, PageEncoding::kUtf8), c.utf8) << c.what;
  // A Shift-JIS page without stand-ins is not the encoder's.
  EXPECT_FALSE(PageNeedsEncoding(PageEncoding::kShiftJis));
  EXPECT_TRUE(PageNeedsEncoding(PageEncoding::kUtf8));
}

TEST(EncodePage, StandInsAreReferencesOutsideTagsAndTheGetaMarkInside) {
  ForgetStandIns();
  const std::string party = SourceForm(U'\U0001F389', Substitution::kReference);
  const std::string grin = SourceForm(U'\U0001F600', Substitution::kReference);
  // U+E000 is 0xF040 and the codes skip 0x7F, so U+E03F, 63 places on, is 0xF080. The party popper
  // already holds that code and the grin 0xF081, which leaves 0xF082 for this one.
  const std::string own = SourceForm(U'\uE03F', Substitution::kReference);  // 0xF080, where the stand-ins begin
  EXPECT_EQ(SourceForm(U'\U0001F389', Substitution::kReference), party) << "one code for each character";
  EXPECT_NE(party, grin);
  EXPECT_EQ(own, "\xf0\x82") << "a character of the user-defined area takes a code among the stand-ins";
  EXPECT_EQ(SourceForm(U'\uE000', Substitution::kReference), "\xf0\x40") << "one below them keeps its own";
  EXPECT_EQ(SourceForm(U'\U0001F389', Substitution::kMark), "\x81\xac");
  ASSERT_TRUE(PageNeedsEncoding(PageEncoding::kShiftJis));
  const std::string page =
      "t" + party + "<A HREF=\"" + party + "\">" + grin + "</A><IMG SRC=\"" + grin + ".gif\">" + own;
  // A reference is written only in text; inside a tag the same code becomes 0x81 0xAC. The
  // user-defined character gets no reference at all but returns to its own code, 0xF080.
  EXPECT_EQ(Encoded(page, PageEncoding::kShiftJis),
            "t&#x1F389;<A HREF=\"\x81\xac\">&#x1F600;</A><IMG SRC=\"\x81\xac.gif\">\xf0\x80");
  EXPECT_EQ(Encoded(page, PageEncoding::kUtf8),
            AsText(u8"t&#x1F389;<A HREF=\"〓\">&#x1F600;</A><IMG SRC=\"〓.gif\">\uE03F"));
  ForgetStandIns();
  // The same bytes are now ordinary user-defined characters and pass through unchanged.
  EXPECT_EQ(Encoded(page, PageEncoding::kShiftJis), page) << "a new job hands out nothing";
}

TEST(EncodePage, OnceEveryCodeIsTakenTheRestAreTheGetaMark) {
  ForgetStandIns();
  std::string page;
  // Takes all 1250 codes, for U+20000 to U+204E1 (0x4E1 is 1249). The next new character finds
  // none left.
  for (char32_t c = U'\U00020000'; c < U'\U00020000' + 1250; ++c) page += SourceForm(c, Substitution::kReference);
  EXPECT_EQ(SourceForm(U'\U0001F389', Substitution::kReference), "\x81\xac");
  // Its own code, 0xF080, stands for U+20000 now: it must not read as that.
  char own[2];
  bool substituted = false;
  ASSERT_EQ(SourceFormOf(U'\uE03F', Substitution::kReference, own, substituted), 2);
  EXPECT_EQ(std::string(own, 2), "\x81\xac");
  EXPECT_TRUE(substituted) << "reported as every other character the page does not hold";
  const std::string encoded = Encoded(page + std::string(own, 2), PageEncoding::kShiftJis);
  EXPECT_EQ(encoded.rfind("&#x20000;", 0), 0u);
  // The last eleven bytes are the nine of the reference and the two of the mark, so the last code
  // handed out still leads to its own character.
  EXPECT_EQ(encoded.substr(encoded.size() - 11), "&#x204E1;\x81\xac");
  ForgetStandIns();
}

TEST(EncodePage, ALongPageGoesInPiecesAndAFailedPutEndsIt) {
  ForgetStandIns();
  const std::string page(100000, '\xb1');  // half-width katakana: three bytes each in UTF-8
  const std::string utf8 = Encoded(page, PageEncoding::kUtf8);
  // 100000 characters of three bytes each, so none was lost or split where one piece ends and the
  // next begins.
  EXPECT_EQ(utf8.size(), 300000u);
  EXPECT_EQ(utf8.substr(0, 3), AsText(u8"ｱ"));
  EXPECT_GT(gPieces, 1);
  // A refused piece gives -1 and not the count so far, so a caller can tell a failed write from a
  // short page.
  EXPECT_EQ(EncodePage(page.data(), static_cast<int>(page.size()), PageEncoding::kUtf8, Refuse), -1);
}

}  // namespace
}  // namespace tamsek
