// One memo in every source encoding, converted with every choice of page
// encoding and substitution: the page bytes, the status and the messages.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/run_endings.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::OnDisk;
using test::ReadFile;
using test::RunTamsekApart;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Copies the bytes unchanged. A std::u8string_view does not convert to std::string by itself, and
// files, options and messages are all compared as std::string here.
std::string AsText(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// UTF-8 as UTF-16 code units, little or big endian.
std::string Utf16(std::u8string_view utf8, bool bigEndian) {
  std::string out;
  // Writes one 16-bit unit in the chosen byte order: U+304A gives 4A 30 little endian and 30 4A
  // big endian. Just two bytes are kept, so a larger code point has to be split before it gets
  // here.
  const auto unit = [&out, bigEndian](unsigned u) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  // The lead byte alone decides how many bytes are read, and the bytes after it are not checked,
  // so the input must be well-formed UTF-8. That holds for the literals passed in this test.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift leaves only the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three
    // or four bytes. F0 9F 8E 89 starts as 0 and takes in 1F, 0E and 09, six bits each, to become
    // 0x1F389.
    unsigned c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    // Code points past 0xFFFF need a surrogate pair. For U+1F389 the rest is 0xF389; its upper
    // bits, 0x3C, give D83C and its lower ten, 0x389, give DF89.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}
// The two bytes in front are the byte order mark, U+FEFF in the order of the text. Cases without a
// mark call Utf16 directly.
std::string Utf16Le(std::u8string_view s) { return std::string("\xff\xfe").append(Utf16(s, false)); }
std::string Utf16Be(std::u8string_view s) { return std::string("\xfe\xff").append(Utf16(s, true)); }

// Each line exercises something different: the first becomes the title, the bullet becomes a list
// item whose space turns into &nbsp;, and the last becomes a link with an access key. Kanji and
// half-width katakana are mixed in because their byte lengths differ between the encodings.
constexpr std::u8string_view kMemo = u8"お知らせ\n・野菜と果物 ﾒﾆｭｰ\n<電話<1:03-1234>\n";
constexpr std::u8string_view kPage =
    u8"<HTML><HEAD><TITLE>お知らせ</TITLE></HEAD><BODY>\n"
    u8"<UL><LI>野菜と果物&nbsp;ﾒﾆｭｰ</UL>\n"
    u8"<A HREF=\"tel:03-1234\" accesskey=\"1\">電話</A><BR>\n"
    u8"</BODY></HTML>\n";
constexpr std::u8string_view kUtf8Head =
    u8"<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    u8"<META name=\"viewport\" content=\"width=device-width\">";

// The UTF-8 page of a page: its META lines after "<HEAD>".
std::string Utf8Page(std::u8string_view page) {
  std::string text = AsText(page);
  // The offset is the length of the literal, 12 bytes, so the page must begin with exactly that
  // text. The lines are inserted before OnDisk, so the line ends are converted once for the whole
  // page.
  text.insert(std::string("<HTML><HEAD>").size(), AsText(kUtf8Head));
  return OnDisk(text);
}
std::string SjisPage(std::u8string_view page) { return OnDisk(Sjis(page)); }

// A memo with a character Shift-JIS lacks, in its title and its text.
constexpr std::u8string_view kEmoji = u8"花火🎉\n今夜🎉です <案内🎉<a.htm>\n";
std::u8string EmojiPage(std::u8string_view as) {
  // The @ marks the three places where the emoji stood: title, text and link label. It must appear
  // nowhere else in the page.
  std::u8string page =
      u8"<HTML><HEAD><TITLE>花火@</TITLE></HEAD><BODY>\n今夜@です&nbsp;<A "
      u8"HREF=\"a.htm\">案内@</A><BR>\n</BODY></HTML>\n";
  // Each search starts again from the beginning, so a replacement that itself held an @ would keep
  // this loop running for ever.
  for (std::size_t at; (at = page.find(u8'@')) != std::u8string::npos;) page.replace(at, 1, as);
  return page;
}
// Columns count characters, not bytes or UTF-16 units: in the second line the emoji are the 3rd
// and 10th characters. The same text is therefore expected whether the source is UTF-8 or UTF-16.
const std::string kSubstituted =
    "tamsek: memo.txt: line 1, column 3: U+1F389 has no Shift-JIS form; substituted\n"
    "tamsek: memo.txt: line 2, column 3: U+1F389 has no Shift-JIS form; substituted\n"
    "tamsek: memo.txt: line 2, column 10: U+1F389 has no Shift-JIS form; substituted\n";

TEST(Encodings, EverySourceEncodingWithEveryPageEncoding) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> options;
    std::optional<std::string> page;  // nullopt: none written
    // 0 is a finished job, even with a warning; 1 means that no page was made; 2 means that the
    // page was written but with characters substituted.
    int status;
    std::string errors;  // with -q
  };
  // Almost all sources that hold the memo must end in one of these two pages, so a difference
  // between source encodings shows up as a difference in bytes.
  const std::string sjisPage = SjisPage(kPage);
  const std::string utf8Page = Utf8Page(kPage);
  const std::string crlfMemo = OnDisk(AsText(kMemo));
  // Utf16 takes char8_t text while OnDisk returns plain bytes, so the memo with CR LF line ends is
  // copied back before it is encoded.
  const std::u8string crlfMemo8(crlfMemo.begin(), crlfMemo.end());
  // Some sources are ambiguous on purpose. In Shift-JIS ﾏｲﾅｽ is CF B2 C5 BD, which is also two
  // valid two-byte UTF-8 sequences, yet it has to stay katakana. In the UTF-16 case with control
  // characters the NUL vanishes and the text after 0x1A is ignored, so the ordinary page results.
  // The lone surrogate is appended with an explicit length of 4, because its bytes contain a NUL
  // that would end the literal early.
  const Case cases[] = {
      {"Shift-JIS", Sjis(kMemo), {}, sjisPage, 0, ""},
      {"Shift-JIS named as the page's", Sjis(kMemo), {"--to=cp932"}, sjisPage, 0, ""},
      {"Shift-JIS to UTF-8", Sjis(kMemo), {"--to=utf-8"}, utf8Page, 0, ""},
      {"Shift-JIS told by its bytes", Sjis(kMemo), {"--from=auto"}, sjisPage, 0, ""},
      {"Shift-JIS told by its bytes, to UTF-8", Sjis(kMemo), {"--from=auto", "--to=UTF8"}, utf8Page, 0, ""},
      {"--meta is the UTF-8 head's", Sjis(kMemo), {"--meta", "--to=utf-8"}, utf8Page, 0, ""},
      {"UTF-8", AsText(kMemo), {"--from=utf-8"}, sjisPage, 0, ""},
      {"UTF-8 to UTF-8", AsText(kMemo), {"--from=utf-8", "--to=utf-8"}, utf8Page, 0, ""},
      {"UTF-8 told by its bytes", AsText(kMemo), {"--from=auto"}, sjisPage, 0, ""},
      {"UTF-8 with a mark, told by it",
       std::string("\xef\xbb\xbf").append(crlfMemo),
       {"--from=auto", "--to=utf-8"},
       utf8Page,
       0,
       ""},
      {"UTF-8 taken as Shift-JIS is warned of",
       AsText(kMemo),
       {},
       std::nullopt,
       0,
       "tamsek: memo.txt looks like UTF-8; try --from=utf-8\n"},
      {"UTF-16LE with CR LF lines", Utf16Le(crlfMemo8), {"--from=utf-16"}, sjisPage, 0, ""},
      {"UTF-16BE", Utf16Be(kMemo), {"--from=utf16"}, sjisPage, 0, ""},
      {"UTF-16LE without a mark", Utf16(kMemo, false), {"--from=utf-16"}, sjisPage, 0, ""},
      {"UTF-16LE told by its mark, to UTF-8", Utf16Le(crlfMemo8), {"--from=auto", "--to=utf-8"}, utf8Page, 0, ""},
      {"UTF-16BE told by its mark", Utf16Be(kMemo), {"--from=auto"}, sjisPage, 0, ""},
      {"UTF-16 as Shift-JIS is refused",
       Utf16Le(kMemo),
       {},
       std::nullopt,
       1,
       "tamsek: memo.txt: looks like UTF-16; try --from=utf-16\n"},
      {"a NUL, a CR and a 0x1A in UTF-16",
       Utf16Le(std::u8string(u8"お知らせ\r\n") + u8'\0' + u8"・野菜と果物 ﾒﾆｭｰ\n<電話<1:03-1234>\n\x1a後"),
       {"--from=auto"},
       sjisPage,
       0,
       ""},
      {"half-width katakana stay Shift-JIS",
       Sjis(u8"ﾒﾆｭｰ\n"),
       {"--from=auto", "--to=utf-8"},
       Utf8Page(u8"<HTML><HEAD><TITLE>ﾒﾆｭｰ</TITLE></HEAD><BODY>\n</BODY></HTML>\n"),
       0,
       ""},
      {"half-width katakana that read as UTF-8 stay Shift-JIS",
       Sjis(u8"ﾏｲﾅｽ ﾃｽ\n"),
       {"--from=auto"},
       SjisPage(u8"<HTML><HEAD><TITLE>ﾏｲﾅｽ ﾃｽ</TITLE></HEAD><BODY>\n</BODY></HTML>\n"),
       0,
       ""},
      {"half-width katakana beside letters that read as UTF-8 stay Shift-JIS",
       Sjis(u8"PCﾏｲﾅｽ\n"),
       {"--from=auto"},
       SjisPage(u8"<HTML><HEAD><TITLE>PCﾏｲﾅｽ</TITLE></HEAD><BODY>\n</BODY></HTML>\n"),
       0,
       ""},
      {"an emoji stops the job",
       AsText(kEmoji),
       {"--from=utf-8"},
       std::nullopt,
       1,
       "tamsek: memo.txt: line 1, column 3: U+1F389 has no Shift-JIS form\n"},
      {"an emoji as the geta mark",
       AsText(kEmoji),
       {"--from=utf-8", "--substitute"},
       SjisPage(EmojiPage(u8"〓")),
       2,
       kSubstituted},
      {"an emoji as a reference",
       AsText(kEmoji),
       {"--from=auto", "--substitute=ref"},
       SjisPage(EmojiPage(u8"&#x1F389;")),
       2,
       kSubstituted},
      {"an emoji as a reference in a UTF-8 page",
       AsText(kEmoji),
       {"--substitute=ref", "--from=utf-8", "--to=utf-8"},
       Utf8Page(EmojiPage(u8"&#x1F389;")),
       2,
       kSubstituted},
      {"an emoji in UTF-16 as the geta mark, to UTF-8",
       Utf16Be(kEmoji),
       {"--from=auto", "--substitute", "--to=utf-8"},
       Utf8Page(EmojiPage(u8"〓")),
       2,
       kSubstituted},
      {"a character of the user-defined area stays itself beside a reference",
       AsText(u8"\ue000🎉\n"),
       {"--from=utf-8", "--substitute=ref"},
       OnDisk("<HTML><HEAD><TITLE>\xf0\x40&#x1F389;</TITLE></HEAD><BODY>\n</BODY></HTML>\n"),
       2,
       "tamsek: memo.txt: line 1, column 2: U+1F389 has no Shift-JIS form; substituted\n"},
      {"a lone surrogate",
       Utf16Le(u8"題\n").append("ab\x00\xd8", 4),
       {"--from=utf-16"},
       std::nullopt,
       1,
       "tamsek: memo.txt: line 2, column 2: not UTF-16\n"},
      {"an odd last byte",
       Utf16Le(u8"題\n").append("a"),
       {"--from=auto"},
       std::nullopt,
       1,
       "tamsek: memo.txt: line 2, column 1: not UTF-16\n"},
      {"a mark alone", "\xfe\xff", {"--from=utf-16"}, std::nullopt, 1, "tamsek: memo.txt: empty\n"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the page of one case from satisfying the checks of the
    // next.
    TempDir dir;
    WriteFile(dir / "memo.txt", c.source);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("memo.txt");
    const auto r = RunTamsekApart(dir.path(), args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.errors, c.errors) << c.what;
    // With -q the console stays silent even in the cases that warn or substitute; those messages
    // belong to the error stream alone, which is why the two are captured apart.
    EXPECT_EQ(r.output, "") << c.what;
    if (c.page) {
      EXPECT_EQ(ReadFile(dir / "memo.htm"), *c.page) << c.what;
    } else {
      // Without expected bytes only the existence of the page is checked. It must be missing after
      // status 1, but the UTF-8 memo taken as Shift-JIS ends with 0, so there a page must exist
      // whose content is not compared.
      EXPECT_EQ(FileExists(dir / "memo.htm"), c.status != 1) << c.what;
    }
  }
}

// Runs without -q, since the report is what is tested. The console text is expected in Shift-JIS
// although the page is UTF-8.
TEST(Encodings, TheReportShowsTheSizeWrittenAndEverySubstitution) {
  TempDir dir;
  WriteFile(dir / "memo.txt", AsText(kEmoji));
  const auto r = RunTamsekApart(dir.path(), {"--from=utf-8", "--substitute=ref", "--to=utf-8", "memo.txt"});
  EXPECT_EQ(r.status, 2);
  const std::string page = Utf8Page(EmojiPage(u8"&#x1F389;"));
  const std::size_t written = page.size() - 3;  // its three CR LF counted as one byte each
  // The progress count is the size of the text in Shift-JIS with each emoji as a two-byte geta
  // mark: 33 bytes here, although the UTF-8 file has 47.
  const std::string source = Sjis(u8"花火〓\n今夜〓です <案内〓<a.htm>\n");
  const std::string expected = "\x1b[0;1;33m" + Sjis(u8"ｹｲｺｸ:Shift-JISにない文字を置き換えました 1行 3桁 U+1F389\n") +
                               "\x1b[0;1;33m" + Sjis(u8"ｹｲｺｸ:Shift-JISにない文字を置き換えました 2行 3桁 U+1F389\n") +
                               "\x1b[0;1;33m" + Sjis(u8"ｹｲｺｸ:Shift-JISにない文字を置き換えました 2行 10桁 U+1F389\n");
  // Comparing the start of the output also fixes the order: the warnings come first, in the order
  // of the text, before any size.
  EXPECT_EQ(r.output.substr(0, expected.size()), expected);
  EXPECT_NE(r.output.find("100% " + std::to_string(source.size()) + Sjis(u8"ﾊﾞｲﾄ")), std::string::npos) << r.output;
  const std::string size = std::to_string(written).append(Sjis(u8"ﾊﾞｲﾄ\n"));
  EXPECT_NE(r.output.find(size), std::string::npos) << r.output;
}

// A mixed folder in one run, and a page of either encoding replaced by one
// of the other.
TEST(Encodings, AMixedFolderConvertsInOneRun) {
  TempDir dir;
  WriteFile(dir / "a.txt", Sjis(kMemo));
  WriteFile(dir / "b.txt", AsText(kMemo));
  WriteFile(dir / "c.txt", Utf16Le(kMemo));
  WriteFile(dir / "b.htm", SjisPage(kPage));  // the page of an earlier run
  const auto r = RunTamsekApart(dir.path(), {"-q", "--from=auto", "--to=utf-8", "--each", "a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  for (const char* page : {"a.htm", "b.htm", "c.htm"}) EXPECT_EQ(ReadFile(dir / page), Utf8Page(kPage)) << page;
  // With neither --from nor --to both sides default to Shift-JIS, so the UTF-8 a.htm written by
  // the run above is replaced by a Shift-JIS page.
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--each", "a.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.htm"), SjisPage(kPage));
}

}  // namespace
}  // namespace tamsek
