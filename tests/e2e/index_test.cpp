// --index: a folder's index pages, as a handset follows them: every page
// under the limit, every source reached once in the browser's order by
// following "次へ", the keys, titles and names that cannot become markup,
// and the files it must never replace.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::OnDisk;
using test::ReadFile;
using test::RunTamsekApart;
using test::Shell;
using test::ShellQuote;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

std::string U8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// Both strings are kept as they stand in the page, with entities and percent escapes undecoded, so
// that the tests can check the escaping itself.
struct Link {
  std::string href;
  std::string key;  // "" for none
  std::string label;
};

struct IndexPage {
  std::string title;
  std::vector<Link> links;  // the entries
  Link back, next;          // href "" where there is none
};

// Reads just the exact form in which the index writes its links, one to a line. A link written in
// another form is not collected and shows up as a missing entry in the callers' counts.
IndexPage ParsePage(const std::string& onDisk) {
  IndexPage page;
  std::string text;
  for (std::size_t k = 0; k < onDisk.size(); ++k) {
    // Drops the CR of each CR LF so that the patterns can end on a plain line feed. A CR standing
    // alone is kept.
    if (onDisk[k] == '\r' && k + 1 < onDisk.size() && onDisk[k + 1] == '\n') continue;
    text += onDisk[k];
  }
  static const std::regex kTitle("<TITLE>(.*)</TITLE>");
  std::smatch m;
  if (std::regex_search(text, m, kTitle)) page.title = m[1];
  static const std::regex kLink("<A HREF=\"([^\"]*)\"(?: accesskey=\"(.)\")?>([^\\n]*)</A><BR>\\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLink); it != std::sregex_iterator(); ++it) {
    // A group that took no part in the match converts to an empty string, which is how a link
    // without an access key gets an empty key.
    Link link{(*it)[1], (*it)[2], (*it)[3]};
    // The page may be in either encoding, so the label is compared with both forms. A source
    // titled with one of these two words would be mistaken for navigation, so the tests must not
    // use them as titles.
    if (link.label == Sjis(u8"次へ") || link.label == U8(u8"次へ")) {
      page.next = link;
    } else if (link.label == Sjis(u8"戻る") || link.label == U8(u8"戻る")) {
      page.back = link;
    } else {
      page.links.push_back(link);
    }
  }
  return page;
}

// The index of a folder as a handset reads it: index.htm and every page its
// "次へ" leads to, each checked on the way.
std::vector<Link> FollowIndex(const TempDir& dir, const std::string& folder = "") {
  // The checks below are EXPECT and not ASSERT, because a fatal assertion can only be used in a
  // function that returns void.
  std::vector<Link> all;
  std::string name = "index.htm";
  std::string before;
  // k is the number of the page being read. The first is index.htm without a number, so the page
  // after it must be index2.htm. The walk ends at the page that has no next link.
  for (int k = 1; !name.empty(); ++k) {
    const std::string path = folder.empty() ? dir / name : dir / (folder + "/" + name);
    const std::string bytes = ReadFile(path);
    // Measured on the bytes as stored, before ParsePage drops the CRs, because each line end
    // counts as two bytes towards the limit.
    EXPECT_LE(bytes.size(), 10240u) << name;
    const IndexPage page = ParsePage(bytes);
    EXPECT_FALSE(page.links.empty()) << name << ": a page with no entry";
    for (std::size_t i = 0; i < page.links.size(); ++i) {
      // The first nine entries of every page have the keys 1 to 9, and the tenth and later ones
      // have none. Numbering starts again on each page.
      EXPECT_EQ(page.links[i].key, i < 9 ? std::string(1, static_cast<char>('1' + i)) : "") << name << " " << i;
    }
    all.insert(all.end(), page.links.begin(), page.links.end());
    // On the first page the name before is empty, so this also checks that it has no link back.
    EXPECT_EQ(page.back.href, before) << name;
    if (!before.empty()) {
      EXPECT_EQ(page.back.key, "*");
    }
    if (!page.next.href.empty()) {
      EXPECT_EQ(page.next.key, "0");
      EXPECT_EQ(page.next.href, "index" + std::to_string(k + 1) + ".htm");
    }
    before = name;
    name = page.next.href;
    // A stop for an index whose next links run in a circle, which would otherwise hang the test.
    if (k > 1000) break;
  }
  return all;
}

TEST(Index, EveryEntryIsReachedInOrderUnderTheLimit) {
  // The limit holds for the page as written: in UTF-8 a kana takes three
  // bytes, and a stand-in made a reference ten.
  struct Encoding {
    const char* what;
    std::vector<std::string> options;
    std::u8string title;  // of every source, before its number
    bool utf8Source;
    bool utf8Page;
  };
  // The three rows differ in how a title grows on its way to the page. Shift-JIS stays as it is,
  // kana and kanji go from two bytes to three in UTF-8, and each emoji becomes a nine-byte
  // reference.
  const Encoding encodings[] = {
      {"shift_jis", {}, u8"見出し", false, false},
      {"utf-8 pages", {"--to=utf-8"}, u8"見出しの見出し", false, true},
      {"stand-ins", {"--from=utf-8", "--substitute=ref"}, u8"🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉", true, false},
  };
  for (const Encoding& e : encodings) {
    // 0 gives an index without entries, 9 is the last count where every entry has a key, 10 adds
    // the first one without, and 300 needs more than one page.
    for (const int files : {0, 1, 9, 10, 300}) {
      SCOPED_TRACE(std::string(e.what) + ", " + std::to_string(files) + " files");
      TempDir dir;
      std::vector<std::string> titles;
      for (int i = 0; i < files; ++i) {
        char name[32];
        // The zero padding makes the order of the names the same as the order of the numbers, so
        // entry i must belong to title i.
        std::snprintf(name, sizeof name, "m%04d.txt", i);
        // Long titles fill the pages sooner: 300 need several.
        const std::string tail = std::to_string(i) + std::string(40 + i % 7, 'x');
        // The varying tail gives the entries different lengths, so the pages do not all fill up at
        // the same even step.
        const std::string title = (e.utf8Source ? U8(e.title) : Sjis(e.title)) + tail;
        WriteFile(dir / name, title + "\nbody\n");
        if (e.utf8Page) {
          titles.push_back(U8(e.title) + tail);
        } else if (e.utf8Source) {
          std::string refs;
          // The title consists of emoji alone, four UTF-8 bytes each, so a step of four adds one
          // reference for each character.
          for (std::size_t k = 0; k < e.title.size(); k += 4) refs += "&#x1F389;";
          titles.push_back(refs + tail);
        } else {
          titles.push_back(title);
        }
      }
      std::vector<std::string> args = {"-q", "--index"};
      args.insert(args.end(), e.options.begin(), e.options.end());
      auto r = RunTamsekApart(dir.path(), args);
      EXPECT_EQ(r.status, 0) << r.errors;
      // Nothing is reported here even when the titles needed substitution: an index run ends with
      // status 0 where converting such a text would end with 2.
      EXPECT_EQ(r.errors, "");
      // An empty folder still gets an index.htm. It is checked apart because FollowIndex takes a
      // page without entries as a failure.
      if (files == 0) {
        const IndexPage page = ParsePage(ReadFile(dir / "index.htm"));
        EXPECT_TRUE(page.links.empty());
        EXPECT_EQ(page.next.href, "");
        EXPECT_FALSE(FileExists(dir / "index2.htm"));
        continue;
      }
      const std::vector<Link> links = FollowIndex(dir);
      // Fatal, since the loop below indexes both lists by the same number.
      ASSERT_EQ(links.size(), titles.size());
      for (int i = 0; i < files; ++i) {
        char page[32];
        std::snprintf(page, sizeof page, "m%04d.htm", i);
        EXPECT_EQ(links[i].href, page);
        EXPECT_EQ(links[i].label, titles[i]);
      }
      EXPECT_EQ(FileExists(dir / "index2.htm"), files == 300);
      // No page is written but the index: sources without pages are listed.
      EXPECT_FALSE(FileExists(dir / "m0000.htm"));
    }
  }
}

TEST(Index, TitlesAndNamesNeverBecomeMarkup) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string firstLine;
    // Characters with a meaning in a URL are percent-encoded, and & and the double quote become
    // entities because the value stands inside a quoted attribute. The leading ./ keeps a name
    // such as javascript:alert(1).htm from being read as a scheme.
    std::string href;
    // In the label the angle brackets are escaped, while quotes and a free-standing & stay. An
    // empty source is listed under the name of its page, a tab becomes four full-width spaces, and
    // link notation in a title is shown as text and not turned into a link.
    std::string label;
  };
  // In the browser's order (by their 8.3 names and aliases).
  const Case cases[] = {
      {"50% off#1?.txt", "percent", "50%25%20off%231%3F.htm", "percent"},
      {"a&b.txt", "<b>\"quoted\" & 'single'</b>", "a&amp;b.htm", "&lt;b&gt;\"quoted\" & 'single'&lt;/b&gt;"},
      {"empty.txt", "", "empty.htm", "empty.htm"},
      {"javascript:alert(1).txt", "<img src=x onerror=alert(1)><R", "./javascript:alert(1).htm",
       "&lt;img src=x onerror=alert(1)&gt;&lt;R"},
      {"q\"x.txt", "tab\there <page<x.htm>", "q&quot;x.htm", "tab" + Sjis(u8"　　　　") + "here &lt;page&lt;x.htm&gt;"},
  };
  for (const auto& c : cases) WriteFile(dir / c.name, c.firstLine + "\nbody\n");
  // This file begins like a page, so it may be replaced. The notes in
  // FilesThatAreNoPageAreNeverReplaced do not, and must stay.
  WriteFile(dir / "index.htm", "<HTML>an old index</HTML>\n");
  auto r = RunTamsekApart(dir.path(), {"-q", "--index", "--meta"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string bytes = ReadFile(dir / "index.htm");
  // rfind with position 0 can only match at the very start, so this tests a prefix. The title is
  // the last part of the temporary folder's path.
  EXPECT_EQ(bytes.rfind(OnDisk("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
                               "<TITLE>" +
                               dir.path().substr(dir.path().rfind('/') + 1) + "</TITLE></HEAD><BODY>\n"),
                        0),
            0u);
  const IndexPage page = ParsePage(bytes);
  ASSERT_EQ(page.links.size(), std::size(cases));
  for (std::size_t k = 0; k < page.links.size(); ++k) {
    EXPECT_EQ(page.links[k].href, cases[k].href) << k;
    EXPECT_EQ(test::Utf8(page.links[k].label), test::Utf8(cases[k].label)) << k;
  }
  // What a browser's parser finds in it (the markup checks know no META).
  ASSERT_EQ(RunTamsekApart(dir.path(), {"-q", "--index"}).status, 0);
  // Needs python3. With -c the first argument after the code is sys.argv[1], here the folder that
  // holds the markup module, and the second is the page. An empty list printed means that no fault
  // was found.
  const std::string check = "python3 -c " +
                            ShellQuote(
                                "import sys; sys.path.insert(0, sys.argv[1]); import markup; "
                                "print(markup.faults(open(sys.argv[2], 'rb').read()))") +
                            " " + ShellQuote(TAMSEK_SOURCE_DIR "/tests/reference") + " " +
                            ShellQuote(dir / "index.htm");
  EXPECT_EQ(Shell(check), "[]\n");
}

// --meta is given together with --to=utf-8, so the index must declare UTF-8 once and carry no
// Shift_JIS declaration beside it.
TEST(Index, InUtf8AsThePagesAre) {
  TempDir dir;
  WriteFile(dir / "a.txt", Sjis(u8"桜のお知らせ\n"));
  auto r = RunTamsekApart(dir.path(), {"-q", "--to=utf-8", "--meta", "--each", "--index", "a.txt"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string index = ReadFile(dir / "index.htm");
  EXPECT_EQ(index.find("charset=Shift_JIS"), std::string::npos);
  EXPECT_NE(index.find("charset=UTF-8"), std::string::npos);
  const std::u8string label = u8"<A HREF=\"a.htm\" accesskey=\"1\">桜のお知らせ</A>";
  EXPECT_NE(index.find(std::string(label.begin(), label.end())), std::string::npos) << index;
}

TEST(Index, AFolderNamedHasItsOwnTitle) {
  TempDir dir;
  mkdir((dir / "Shop & Co").c_str(), 0755);
  WriteFile(dir / "Shop & Co/item.txt", "Item\n");
  auto r = RunTamsekApart(dir.path(), {"-q", "--index", "Shop & Co"});
  ASSERT_EQ(r.status, 0) << r.errors;
  // The title is the name of the folder that was passed, not of the one the program runs in, and
  // its & is escaped.
  EXPECT_EQ(ParsePage(ReadFile(dir / "Shop & Co/index.htm")).title, "Shop &amp; Co");
  EXPECT_EQ(FollowIndex(dir, "Shop & Co").size(), 1u);
  // A name that is no folder.
  r = RunTamsekApart(dir.path(), {"-q", "--index", "nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "tamsek: nowhere: not a folder that can be read\n");
}

TEST(Index, FilesThatAreNoPageAreNeverReplaced) {
  struct Case {
    const char* what;
    int sources;
    const char* notAPage;  // the file that must stay
  };
  const Case cases[] = {
      {"index.htm of one page", 3, "index.htm"},
      {"the second page of two", 300, "index2.htm"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (int i = 0; i < c.sources; ++i) {
      char name[32];
      // Starting at 1000 gives all names the same width. A plain entry such as s1000.htm with this
      // title takes 35 bytes with its CR LF, so 300 of them come to 10500, just over the 10240 of
      // one page.
      std::snprintf(name, sizeof name, "s%d.txt", 1000 + i);
      WriteFile(dir / name, "title\n");
    }
    WriteFile(dir / c.notAPage, "my own notes\n");
    auto r = RunTamsekApart(dir.path(), {"-q", "--index"});
    EXPECT_EQ(r.status, 1) << c.what;
    // The obstacle must be found before anything is written. When index2.htm is in the way,
    // index.htm is not written either.
    EXPECT_EQ(r.errors, std::string("tamsek: ") + c.notAPage + ": exists and is not a page; not replaced\n") << c.what;
    EXPECT_EQ(ReadFile(dir / c.notAPage), "my own notes\n") << c.what;
    // No page of that index is written: none would lead to the one kept.
    EXPECT_EQ(test::ListDir(dir.path()).size(), static_cast<std::size_t>(c.sources + 1)) << c.what;
  }
}

TEST(Index, ASourceNamedAsAnIndexPageKeepsItsPage) {
  TempDir dir;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%d.txt", 1000 + i);
    WriteFile(dir / name, "title\n");
  }
  WriteFile(dir / "index2.txt", "Second\n");
  // This file does look like a page, so the check for foreign files would let it be replaced. It
  // is kept for another reason: index2.txt is a source, and this is the page it converts to.
  WriteFile(dir / "index2.htm", "<HTML>its page</HTML>\n");
  auto r = RunTamsekApart(dir.path(), {"-q", "--index"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "tamsek: index2.htm: is the page of a source of the same name; no index written\n");
  EXPECT_EQ(ReadFile(dir / "index2.htm"), "<HTML>its page</HTML>\n");
  EXPECT_FALSE(FileExists(dir / "index.htm"));
  // One page of links needs no second page: then it is written.
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%d.txt", 1000 + i);
    // With the 300 sources gone only index2.txt is left. Its single link fits on index.htm, so the
    // name index2.htm is no longer needed and the clash disappears.
    std::remove((dir / name).c_str());
  }
  EXPECT_EQ(RunTamsekApart(dir.path(), {"-q", "--index"}).status, 0);
  EXPECT_TRUE(FileExists(dir / "index.htm"));
}

TEST(Index, IndexTxtKeepsItsOwnPage) {
  TempDir dir;
  WriteFile(dir / "index.txt", "Welcome\n");
  WriteFile(dir / "a.txt", "A\n");
  auto r = RunTamsekApart(dir.path(), {"-q", "--each", "--index", "index.txt", "a.txt"});
  EXPECT_EQ(r.status, 0) << r.errors;
  // Here the index is given up with a message but the status stays 0, unlike the clash with
  // index2.txt above, which ends with 1. The conversions themselves went through.
  EXPECT_EQ(r.errors, "tamsek: index.htm: is the page of index.txt; no index written\n");
  EXPECT_NE(ReadFile(dir / "index.htm").find("<TITLE>Welcome</TITLE>"), std::string::npos);
}

TEST(Index, WithEachItFollowsTheConversionsInTheirFolders) {
  TempDir dir;
  mkdir((dir / "a").c_str(), 0755);
  mkdir((dir / "b").c_str(), 0755);
  mkdir((dir / "c").c_str(), 0755);
  WriteFile(dir / "a/one.txt", "One\n");
  WriteFile(dir / "a/two.txt", "Two\n");
  WriteFile(dir / "b/three.txt", "Three\n");
  // An empty source cannot be converted. It makes the whole run end with 1, and since no page
  // appears in its folder, that folder gets no index.
  WriteFile(dir / "c/empty.txt", "");
  auto r = RunTamsekApart(dir.path(), {"--each", "--index", "-q", "a/one.txt", "b/three.txt", "c/empty.txt"});
  EXPECT_EQ(r.status, 1);
  // One index for each folder that got a page, listing its sources, those
  // not converted too.
  const auto a = FollowIndex(dir, "a");
  // a/two.txt was not named on the command line, yet it is listed under its own title although it
  // has no page.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].label, "One");
  EXPECT_EQ(a[1].label, "Two");
  EXPECT_FALSE(FileExists(dir / "a/two.htm"));
  EXPECT_EQ(FollowIndex(dir, "b").size(), 1u);
  EXPECT_FALSE(FileExists(dir / "c/index.htm"));

  // The console names each index page written and its links.
  r = RunTamsekApart(dir.path(), {"--index", "a"});
  EXPECT_EQ(r.status, 0);
  // The folder is shown as it was passed, and the number after the name counts the links on that
  // page, both sources of a here.
  EXPECT_NE(r.output.find("\x1b[0;1;37m" + Sjis(u8"目次を書きました\n") + "\x1b[0;1;32ma/index.htm 2" + Sjis(u8"件\n")),
            std::string::npos)
      << test::Utf8(r.output);
}

}  // namespace
}  // namespace tamsek
