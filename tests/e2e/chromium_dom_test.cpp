// Pages as a real browser engine reads them: Chromium, headless, loads each
// page and prints the document it built (--dump-dom). Only the program's
// elements and attributes may be in it, no script may have run, and the
// example's text, links and images stand where its source put them.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::RunTamsek;
using test::Shell;
using test::ShellQuote;
using test::TempDir;
using test::WriteFile;

struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // values with their references read
  std::string text;                                             // of an A element: the text inside it
};

struct Dom {
  std::vector<Element> elements;   // start tags in document order
  std::string text;                // all text, references read, with no white space at all
  std::string title;               // the text of the TITLE element
  std::vector<std::string> other;  // comments and whatever else is not an element or text
};

// UTF-8 text as the bytes Chromium prints.
std::string U8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The few references Chromium writes when it prints a document.
std::string Unescape(const std::string& s) {
  static const std::pair<const char*, const char*> kRefs[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
  std::string out;
  for (std::size_t k = 0; k < s.size();) {
    bool matched = false;
    for (const auto& [ref, c] : kRefs) {
      const std::string r(ref);
      if (s.compare(k, r.size(), r) == 0) {
        out += c;
        k += r.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += s[k++];
  }
  return out;
}

// Text without spaces, line ends, tabs, no-break spaces or full-width spaces.
std::string Squeezed(const std::string& utf8) {
  std::string out;
  for (std::size_t k = 0; k < utf8.size();) {
    if (utf8[k] == ' ' || utf8[k] == '\n' || utf8[k] == '\t' || utf8[k] == '\r') {
      ++k;
    } else if (utf8.compare(k, 2, "\xc2\xa0") == 0) {
      k += 2;
    } else if (utf8.compare(k, 3, "\xe3\x80\x80") == 0) {
      k += 3;
    } else {
      out += utf8[k++];
    }
  }
  return out;
}

// Chromium prints a document in the HTML serialization: every '<' begins a
// tag, comment or declaration, and attribute values stand in double quotes.
Dom ReadDom(const std::string& html) {
  Dom dom;
  int openAnchor = -1;
  bool inTitle = false;
  for (std::size_t k = 0; k < html.size();) {
    if (html[k] != '<') {
      const std::size_t next = html.find('<', k);
      const std::string text = Unescape(html.substr(k, next - k));
      dom.text += Squeezed(text);
      if (openAnchor >= 0) dom.elements[static_cast<std::size_t>(openAnchor)].text += text;
      if (inTitle) dom.title += text;
      k = next == std::string::npos ? html.size() : next;
      continue;
    }
    const std::size_t end = html.find('>', k);
    if (end == std::string::npos) {
      dom.other.push_back(html.substr(k));
      break;
    }
    const std::string tag = html.substr(k + 1, end - k - 1);
    k = end + 1;
    if (tag.empty() || tag[0] == '!' || tag[0] == '?') {
      dom.other.push_back("<" + tag + ">");
      continue;
    }
    if (tag[0] == '/') {
      if (tag == "/a") openAnchor = -1;
      if (tag == "/title") inTitle = false;
      continue;
    }
    Element e;
    std::size_t p = 0;
    while (p < tag.size() && tag[p] != ' ') e.name += tag[p++];
    while (p < tag.size()) {
      while (p < tag.size() && tag[p] == ' ') ++p;
      std::string name;
      while (p < tag.size() && tag[p] != '=' && tag[p] != ' ') name += tag[p++];
      std::string value;
      if (p < tag.size() && tag[p] == '=') {
        const std::size_t close = tag.find('"', p + 2);
        value = Unescape(tag.substr(p + 2, close - p - 2));
        p = close == std::string::npos ? tag.size() : close + 1;
      }
      if (!name.empty()) e.attributes.emplace_back(name, value);
    }
    if (e.name == "a") openAnchor = static_cast<int>(dom.elements.size());
    if (e.name == "title") inTitle = true;
    dom.elements.push_back(e);
  }
  return dom;
}

// Chromium, or the reason there is none.
std::string FindChromium(std::string& why) {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string path = Shell(std::string("command -v ") + name + " 2>/dev/null");
    if (!path.empty()) return path.substr(0, path.find('\n'));
  }
  why = "chromium is not installed (Debian package chromium; tools/install-deps installs it with TAMSEK_WITH_EXTRAS=1)";
  return "";
}

// The document Chromium builds from the page at `url`.
std::string DumpDomOf(const std::string& chromium, const std::string& url) {
  TempDir profile;
  std::string command = ShellQuote(chromium) +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --disable-dev-shm-usage --user-data-dir=" +
                        ShellQuote(profile.path());
  // Chromium's sandbox refuses to start as root.
  if (geteuid() == 0) command += " --no-sandbox";
  command += " --dump-dom " + ShellQuote(url) + " 2>/dev/null";
  int status = 0;
  std::string dom = Shell(command, &status);
  EXPECT_EQ(status, 0) << command;
  return dom;
}

// The document Chromium builds from the page file.
std::string DumpDom(const std::string& chromium, const std::string& page) {
  return DumpDomOf(chromium, "file://" + page);
}

// The documents Chromium builds from pages served over HTTP as
// "text/html; charset=UTF-8", as many hosts send every page, by a server on
// the loopback that lives as long as the test needs it.
class Utf8Server {
 public:
  explicit Utf8Server(const std::string& dir) {
    WriteFile(work_ / "serve.py",
              "import functools, http.server, sys\n"
              "class Page(http.server.SimpleHTTPRequestHandler):\n"
              "    def guess_type(self, path):\n"
              "        return 'text/html; charset=UTF-8'\n"
              "    def log_message(self, *args):\n"
              "        pass\n"
              "server = http.server.HTTPServer(('127.0.0.1', 0), functools.partial(Page, directory=sys.argv[1]))\n"
              "open(sys.argv[2] + '.tmp', 'w').write(str(server.server_address[1]))\n"
              "import os; os.rename(sys.argv[2] + '.tmp', sys.argv[2])\n"
              "server.serve_forever()\n");
    pid_ = Shell("python3 " + ShellQuote(work_ / "serve.py") + " " + ShellQuote(dir) + " " +
                 ShellQuote(work_ / "port") + " >/dev/null 2>&1 & echo $!");
    while (!pid_.empty() && pid_.back() == '\n') pid_.pop_back();
    for (int i = 0; i < 500 && !test::FileExists(work_ / "port"); ++i) usleep(10000);
    if (test::FileExists(work_ / "port")) port_ = ReadFile(work_ / "port");
  }
  ~Utf8Server() {
    if (!pid_.empty()) Shell("kill " + pid_ + " 2>/dev/null");
  }
  Utf8Server(const Utf8Server&) = delete;
  Utf8Server& operator=(const Utf8Server&) = delete;

  bool Up() const { return !port_.empty(); }
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + port_ + "/" + name; }

 private:
  TempDir work_;
  std::string pid_;
  std::string port_;
};

bool IsScriptAddress(std::string value) {
  std::string kept;
  for (char c : value) {
    if (static_cast<unsigned char>(c) > 0x20) kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const char* scheme : {"javascript:", "vbscript:", "data:"}) {
    if (kept.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

// Only the program's elements and attributes, and no script address.
void ExpectOnlyOurMarkup(const Dom& dom, const std::string& what) {
  static const std::vector<std::string> kElements = {"html", "head", "title", "body", "p",  "div", "br",  "hr", "ul",
                                                     "ol",   "li",   "dl",    "dt",   "dd", "pre", "img", "a"};
  static const std::vector<std::string> kAttributes = {"src", "href", "align", "accesskey"};
  for (const auto& e : dom.elements) {
    EXPECT_NE(std::find(kElements.begin(), kElements.end(), e.name), kElements.end()) << what << ": <" << e.name << ">";
    for (const auto& [name, value] : e.attributes) {
      EXPECT_NE(std::find(kAttributes.begin(), kAttributes.end(), name), kAttributes.end())
          << what << ": " << name << " on <" << e.name << ">";
      if (name == "src" || name == "href") {
        EXPECT_FALSE(IsScriptAddress(value)) << what << ": " << value;
      }
    }
  }
  EXPECT_TRUE(dom.other.empty()) << what << ": " << (dom.other.empty() ? "" : dom.other[0]);
}

// The page the program makes of `source`, as Chromium reads it.
Dom Converted(const std::string& chromium, const std::string& source) {
  TempDir dir;
  WriteFile(dir / "page.txt", source);
  auto r = RunTamsek(dir.path(), {"page.txt"});
  EXPECT_NE(r.status, 1) << test::Utf8(r.output);
  return ReadDom(DumpDom(chromium, dir / "page.htm"));
}

class ChromiumDom : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    chromium_ = FindChromium(why);
    if (chromium_.empty()) {
      // CI installs it; anywhere else the test says why it did not run.
      if (std::getenv("CI") != nullptr) FAIL() << why;
      GTEST_SKIP() << why;
    }
  }
  std::string chromium_;
};

std::vector<std::string> AttributesOf(const Element& e) {
  std::vector<std::string> out;
  for (const auto& [name, value] : e.attributes) out.push_back(name + "=" + value);
  return out;
}

TEST_F(ChromiumDom, TheExampleKeepsItsTextLinksAndImages) {
  const Dom dom = Converted(chromium_, ReadFile(TAMSEK_SOURCE_DIR "/examples/sakura.txt"));
  ExpectOnlyOurMarkup(dom, "the example");
  struct Link {
    std::string element;
    std::vector<std::string> attributes;
    std::string text;
  };
  const std::vector<Link> expected = {
      {"img", {"src=map.gif"}, ""},
      {"a", {"href=tel:03-1234-5678", "accesskey=1"}, U8(u8"電話")},
      {"a", {"href=mailto:info@sakura.example", "accesskey=2"}, U8(u8"メール")},
      {"a", {"href=index.htm", "accesskey=#"}, U8(u8"トップへ")},
      {"a", {"href=photos.htm"}, U8(u8"写真")},
  };
  std::vector<Link> found;
  for (const auto& e : dom.elements) {
    if (e.name == "img" || e.name == "a") found.push_back({e.name, AttributesOf(e), e.text});
  }
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(found[k].element, expected[k].element) << k;
    EXPECT_EQ(found[k].attributes, expected[k].attributes) << k;
    EXPECT_EQ(found[k].text, expected[k].text) << k;
  }
  // Every word of the source, in its order, and nothing else: the title,
  // then the body without the markers of lists, rules, blocks and links.
  const std::u8string text =
      u8"さくら町商店街だより"
      u8"春の大売り出しのお知らせです。今年も三月一日から始まります。"
      u8"期間三月一日から三月十日まで場所さくら町中央通り"
      u8"八百屋野菜の詰め合わせ魚屋朝どれの鮮魚パン屋焼きたてのパン"
      u8"駅を出て右へ進みます二つ目の信号を左へ郵便局の向かいです"
      u8"お問い合わせ電話またはメールトップへ・写真"
      u8"営業時間午前9:00-午後7:00定休日水曜日"
      u8"さくら町商店会令和八年三月ご来店をお待ちしております";
  EXPECT_EQ(dom.text, U8(text));
}

TEST_F(ChromiumDom, HostileSourcesGiveNoMarkupAndRunNothing) {
  // What would run sets an attribute on the body, or the title, where the
  // document shows it.
  std::string spaces;
  for (int k = 0; k < 100; ++k) spaces += "    indented text that is long enough to fill the page\n";
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> shown;  // texts that must stand in the page as text
  };
  const Case cases[] = {
      {"an image source that ends its quotes", "t\n<\"onerror=document.body.style.background='red'//.gif>\n", {}},
      {"a link target that ends its quotes", "t\n<x<a.htm\" onclick=\"alert(1)>\n", {}},
      {"a script link",
       "t\n<js<javascript:document.title='ran'.htm>\n<j<1: JavaScript:x.htm> <d<data:text/html,x.htm>\n",
       {"<js<javascript:document.title='ran'.htm>", "<d<data:text/html,x.htm>"}},
      {"a script image",
       "t\n<javascript:document.title='ran'//.gif> <data:image/gif,x.gif>\n",
       {"<javascript:document.title='ran'//.gif>"}},
      {"tags of a text over the length limit",
       "t\n" + spaces +
           "<script>document.title='ran'</script>\n<top<index.htm>\n<img src=x onerror=document.title='ran'>\nend<R\n",
       {"<script>document.title='ran'</script>", "<top<index.htm>"}},
      {"a marker cut off by the escaping limit",
       "t\n" + std::string(1018, 'a') + "<R\nimg src=x onerror=document.title='ran'>\n",
       {}},
      {"a line of links read in pieces",
       "t\n" +
           [] {
             std::string links;
             for (int k = 0; k < 80; ++k) links += "<a<b.htm> <c.gif>";
             return links;
           }() +
           "\n",
       {}},
  };
  for (const auto& c : cases) {
    const Dom dom = Converted(chromium_, c.source);
    ExpectOnlyOurMarkup(dom, c.what);
    EXPECT_EQ(dom.title, "t") << c.what;
    for (const auto& s : c.shown) EXPECT_NE(dom.text.find(Squeezed(s)), std::string::npos) << c.what << ": " << s;
  }
}

TEST_F(ChromiumDom, EscapedAddressesReadBackAsTyped) {
  const Dom dom = Converted(chromium_, "t\n<x<a.htm\" onclick=\"alert(1)> <s<shop.htm?item=1&size=2> <\"q&.gif>\n");
  ExpectOnlyOurMarkup(dom, "escaped addresses");
  std::vector<std::string> addresses;
  for (const auto& e : dom.elements) {
    for (const auto& [name, value] : e.attributes) addresses.push_back(name + "=" + value);
  }
  EXPECT_EQ(addresses, (std::vector<std::string>{"href=a.htm\" onclick=\"alert(1)", "href=shop.htm?item=1&size=2",
                                                 "src=\"q&.gif"}));
}

TEST_F(ChromiumDom, AnIndexLinksEachPageByItsNameAndTitle) {
  TempDir dir;
  struct Source {
    std::string name;
    std::string title;
    std::string href;  // as the DOM holds it
  };
  // In the browser's order.
  const std::vector<Source> sources = {
      {"50% off#1?.txt", "<script>alert(1)</script>", "50%25%20off%231%3F.htm"},
      {"a&b.txt", "\" onclick=\"alert(1)", "a&b.htm"},
      {"javascript:alert(1).txt", "<img src=x onerror=alert(1)>", "./javascript:alert(1).htm"},
      {"q\"x.txt", "&amp; <b>", "q\"x.htm"},
  };
  for (const auto& s : sources) WriteFile(dir / s.name, s.title + "\nbody\n");
  auto r = RunTamsek(dir.path(), {"-q", "--index"});
  ASSERT_EQ(r.status, 0) << r.output;
  const Dom dom = ReadDom(DumpDom(chromium_, dir / "index.htm"));
  ExpectOnlyOurMarkup(dom, "the index");
  std::vector<Element> links;
  for (const auto& e : dom.elements) {
    if (e.name == "a") links.push_back(e);
  }
  ASSERT_EQ(links.size(), sources.size());
  for (std::size_t k = 0; k < links.size(); ++k) {
    EXPECT_EQ(AttributesOf(links[k]),
              (std::vector<std::string>{"href=" + sources[k].href, "accesskey=" + std::to_string(k + 1)}));
    // A title keeps its '&' as typed, as the page's own title does.
    EXPECT_EQ(links[k].text, k == 3 ? "& <b>" : sources[k].title) << k;
  }
}

}  // namespace
}  // namespace tamsek

namespace tamsek {
namespace {

// A page written in UTF-8 and served as UTF-8 shows what the Shift-JIS page
// shows: the same text, title and elements, and its two META lines.
TEST_F(ChromiumDom, AUtf8PageServedAsUtf8ShowsWhatTheShiftJisPageShows) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"the example", ReadFile(TAMSEK_SOURCE_DIR "/examples/sakura.txt"), {}},
      {"a memo with an emoji as a reference",
       U8(u8"花火🎉\n今夜🎉です <案内🎉<a.htm>\n"),
       {"--from=utf-8", "--substitute=ref"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "page.txt", c.source);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("page.txt");
    ASSERT_NE(RunTamsek(dir.path(), args).status, 1) << c.what;
    const Dom sjis = ReadDom(DumpDom(chromium_, dir / "page.htm"));
    args.insert(args.begin(), "--to=utf-8");
    ASSERT_NE(RunTamsek(dir.path(), args).status, 1) << c.what;
    Utf8Server server(dir.path());
    ASSERT_TRUE(server.Up()) << c.what;
    Dom utf8 = ReadDom(DumpDomOf(chromium_, server.Url("page.htm")));
    // Its head's two META lines, then what the Shift-JIS page holds.
    ASSERT_GE(utf8.elements.size(), 4u) << c.what;
    EXPECT_EQ(utf8.elements[2].name, "meta") << c.what;
    EXPECT_EQ(AttributesOf(utf8.elements[2]),
              (std::vector<std::string>{"http-equiv=Content-Type", "content=text/html; charset=UTF-8"}))
        << c.what;
    EXPECT_EQ(AttributesOf(utf8.elements[3]), (std::vector<std::string>{"name=viewport", "content=width=device-width"}))
        << c.what;
    utf8.elements.erase(utf8.elements.begin() + 2, utf8.elements.begin() + 4);
    ExpectOnlyOurMarkup(utf8, c.what);
    EXPECT_EQ(utf8.text, sjis.text) << c.what;
    EXPECT_EQ(utf8.title, sjis.title) << c.what;
    ASSERT_EQ(utf8.elements.size(), sjis.elements.size()) << c.what;
    for (std::size_t k = 0; k < sjis.elements.size(); ++k) {
      EXPECT_EQ(utf8.elements[k].name, sjis.elements[k].name) << c.what << " " << k;
      EXPECT_EQ(AttributesOf(utf8.elements[k]), AttributesOf(sjis.elements[k])) << c.what << " " << k;
      EXPECT_EQ(utf8.elements[k].text, sjis.elements[k].text) << c.what << " " << k;
    }
  }
  // The references read as the character itself (in a page too short for
  // its encoding to be guessed, which --meta declares).
  TempDir dir;
  WriteFile(dir / "page.txt", U8(u8"花火🎉\n"));
  ASSERT_EQ(RunTamsek(dir.path(), {"-q", "--meta", "--from=utf-8", "--substitute=ref", "page.txt"}).status, 2);
  EXPECT_EQ(ReadDom(DumpDom(chromium_, dir / "page.htm")).title, U8(u8"花火🎉"));
}

}  // namespace
}  // namespace tamsek
