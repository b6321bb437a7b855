// What --help, the manual page and the bash completion name is what the
// program does: every option and environment variable they name is taken
// and acts as they say, and both texts name the same options.
// POSIX only: runs the built program and bash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek {
namespace {

using test::FileExists;
using test::ReadFile;
using test::RunResult;
using test::RunTamsekApart;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

// Empty lines are kept and a last line without a newline counts, but a final newline adds no empty
// line: "a\n\nb" gives "a", "" and "b", and an empty text gives nothing.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Group 1 is what must stand before an option, so the hyphens in "up-to-date" start none. Group 2
// is the option itself, which ends before a '=': "--from=utf-8" gives "--from".
const std::regex kOptionToken("(^|[\\s,\\[(])(--?[A-Za-z][A-Za-z0-9-]*)");
// Apart from LANG, a variable must hold an underscore; that leaves out headings and other words in
// capitals, such as OPTIONS.
const std::regex kVariableToken("\\b(LANG|LC_[A-Z]+|[A-Z][A-Z0-9]*_[A-Z0-9_]+)\\b");

void Collect(const std::string& text, const std::regex& token, int group, std::set<std::string>& out) {
  for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) out.insert((*it)[group].str());
}

// The same, for options: a token at the very start counts too.
void CollectOptions(std::string text, std::set<std::string>& out) {
  text.insert(text.begin(), ' ');
  Collect(text, kOptionToken, 2, out);
}

struct Named {
  std::set<std::string> options;
  std::set<std::string> variables;
};

// --help: the option table (lines that begin with spaces and a '-') and
// the usage lines; the variables anywhere.
Named FromHelp() {
  TempDir dir;
  const std::string help = RunTamsekApart(dir.path(), {"--help"}).output;
  Named named;
  // The option part ends at the first gap of two spaces or at the end of the line, so options
  // mentioned in a description are not taken: "  -q, --quiet  see --from" gives "-q, --quiet".
  const std::regex row("^(Usage:| ) *(-.*?)(  |$)");
  for (const std::string& line : LinesOf(help)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) CollectOptions(m[2].str(), named.options);
  }
  named.options.erase("--");
  Collect(help, kVariableToken, 1, named.variables);
  return named;
}

// The manual page: the tags of OPTIONS (the line after each .TP) and the
// variables of ENVIRONMENT, with the roff escapes taken off.
Named FromManualPage() {
  std::string page = ReadFile(std::string(TAMSEK_SOURCE_DIR) + "/docs/tamsek.1");
  page = std::regex_replace(page, std::regex("\\\\-"), "-");
  // A font escape becomes a space rather than nothing, because kOptionToken wants a blank, comma
  // or bracket before an option; "or\fB--from" would otherwise become "or--from" and be missed.
  page = std::regex_replace(page, std::regex("\\\\f[BIRP]"), " ");
  Named named;
  std::string section;
  bool tag = false;
  for (const std::string& line : LinesOf(page)) {
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      // In ENVIRONMENT the line right after the heading is read as well; in OPTIONS a .TP has to
      // come first.
      tag = section == "ENVIRONMENT";
      continue;
    }
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (tag && section == "OPTIONS") CollectOptions(line, named.options);
    if (tag && section == "ENVIRONMENT") Collect(line, kVariableToken, 1, named.variables);
    // One line per tag: the description below it is not searched, so a name mentioned only there
    // does not count as documented.
    tag = false;
  }
  return named;
}

// A check of what the option does, given it as spelled.
using Check = std::function<void(const std::string& option)>;

RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  return RunTamsekApart(dir.path(), args, "", env);
}

const std::string kDone = Sjis(u8"変換が終了しました");
const std::string kDoneUtf8 =
    "\xe5\xa4\x89\xe6\x8f\x9b\xe3\x81\x8c\xe7\xb5\x82\xe4\xba\x86\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";

// Keyed by the long form; a short one gets here through kShort. The map is built at the first call
// and the same one is returned from then on, which callers need when they compare find() from one
// call with end() from another.
const std::map<std::string, Check>& OptionChecks() {
  static const std::map<std::string, Check> checks = {
      {"--quiet",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "memo.txt", "t\n");
         // The option follows the name here, so this also checks that options are taken after
         // names.
         const RunResult r = RunIn(dir, {"memo.txt", o});
         EXPECT_EQ(r.status, 0) << o;
         EXPECT_EQ(r.output + r.errors, "") << o << ": no report";
         EXPECT_TRUE(FileExists(dir / "memo.htm")) << o;
       }},
      {"--from",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "u.txt", "\xe6\x97\xa5\xe8\xa8\x98\n");  // 日記 in UTF-8
         EXPECT_EQ(RunIn(dir, {o + "=utf-8", "u.txt"}).status, 0) << o;
         EXPECT_NE(ReadFile(dir / "u.htm").find("<TITLE>" + Sjis(u8"日記") + "</TITLE>"), std::string::npos) << o;
         EXPECT_EQ(RunIn(dir, {o, "utf8", "u.txt"}).status, 0) << o << " with its value apart";
       }},
      {"--to",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "s.txt", Sjis(u8"日記\n"));
         EXPECT_EQ(RunIn(dir, {o + "=utf-8", "s.txt"}).status, 0) << o;
         EXPECT_NE(ReadFile(dir / "s.htm").find("\xe6\x97\xa5\xe8\xa8\x98"), std::string::npos) << o << ": UTF-8";
       }},
      {"--substitute",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "u.txt", "t\n\xf0\x9f\x98\x80\n");  // U+1F600, without a Shift-JIS form
         EXPECT_EQ(RunIn(dir, {"-q", "--from=utf-8", "u.txt"}).status, 1) << "without it no page";
         // Status 2 means that the page was written with a loss: here the character became 〓.
         EXPECT_EQ(RunIn(dir, {"-q", "--from=utf-8", o, "u.txt"}).status, 2) << o;
         EXPECT_NE(ReadFile(dir / "u.htm").find(Sjis(u8"〓")), std::string::npos) << o;
       }},
      {"--meta",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "memo.txt", "t\n");
         EXPECT_EQ(RunIn(dir, {o, "memo.txt"}).status, 0);
         EXPECT_NE(ReadFile(dir / "memo.htm").find("<META HTTP-EQUIV=\"Content-Type\""), std::string::npos) << o;
       }},
      {"--large",
       [](const std::string& o) {
         TempDir dir;
         // 2 + 9000 + 1 = 9003 bytes, over the 8192 taken without the option.
         WriteFile(dir / "memo.txt", "t\n" + std::string(9000, 'a') + "\n");
         EXPECT_EQ(RunIn(dir, {"-q", "memo.txt"}).status, 1) << "over 8 KiB";
         EXPECT_EQ(RunIn(dir, {"-q", o, "memo.txt"}).status, 2) << o << ": converted, its long line cut";
       }},
      {"--each",
       [](const std::string& o) {
         TempDir dir;
         for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(dir / name, "t\n");
         // Three names, since two could also be read as a source and its page.
         EXPECT_EQ(RunIn(dir, {"-q", o, "a.txt", "b.txt", "c.txt"}).status, 0) << o;
         for (const char* page : {"a.htm", "b.htm", "c.htm"}) EXPECT_TRUE(FileExists(dir / page)) << o << " " << page;
       }},
      {"--recursive",
       [](const std::string& o) {
         TempDir dir;
         mkdir((dir / "site").c_str(), 0755);
         mkdir((dir / "site/sub").c_str(), 0755);
         WriteFile(dir / "site/sub/a.txt", "t\n");
         EXPECT_EQ(RunIn(dir, {"-q", o, "site"}).status, 0) << o;
         EXPECT_TRUE(FileExists(dir / "site/sub/a.htm")) << o;
       }},
      {"--index",
       [](const std::string& o) {
         TempDir dir;
         WriteFile(dir / "a.txt", "Alpha\n");
         EXPECT_EQ(RunIn(dir, {"-q", o}).status, 0) << o;
         EXPECT_NE(ReadFile(dir / "index.htm").find("Alpha"), std::string::npos) << o;
       }},
      {"--watch",
       [](const std::string& o) {
         // It stays until told: converts, converts again after an edit,
         // and ends on SIGTERM (tests/e2e/watch_test.cpp has the rest).
         TempDir dir;
         WriteFile(dir / "a.txt", "Alpha\n");
         // Polls up to 600 times, 0.1 s apart, so for about a minute. The edit is made once,
         // remembered by the file "edited", and not before a.htm exists; Beta in the page
         // therefore proves a second conversion.
         const std::string wait =
             "for i in $(seq 1 600); do grep -q Beta a.htm 2>/dev/null && break; "
             "[ -f a.htm ] && [ ! -f edited ] && printf 'Beta\\n' > a.txt && : > edited; "
             "sleep 0.1; done; ";
         // The first cd belongs to the background job alone, so the polling shell needs its own.
         // wait hands on the job's exit status for echo to print, and a watch ended by SIGTERM
         // must give 0.
         const std::string script = "cd " + test::ShellQuote(dir.path()) + " && LC_ALL=C " +
                                    test::ShellQuote(TAMSEK_BINARY) + " -q " + o + " a.txt & pid=$!; cd " +
                                    test::ShellQuote(dir.path()) + " && " + wait +
                                    "kill -TERM $pid; wait $pid; echo status $?";
         EXPECT_EQ(test::Shell(script), "status 0\n") << o;
         EXPECT_NE(ReadFile(dir / "a.htm").find("Beta"), std::string::npos) << o;
       }},
      {"--help",
       [](const std::string& o) {
         TempDir dir;
         const RunResult r = RunIn(dir, {o});
         EXPECT_EQ(r.status, 0) << o;
         EXPECT_EQ(r.output.rfind("Usage: tamsek", 0), 0u) << o;
       }},
      {"--version",
       [](const std::string& o) {
         TempDir dir;
         EXPECT_EQ(RunIn(dir, {o}).output, "tamsek " TAMSEK_VERSION "\n") << o;
       }},
  };
  return checks;
}

// The short forms, by the long option they stand for.
const std::map<std::string, std::string> kShort = {
    {"-q", "--quiet"}, {"-r", "--recursive"}, {"-h", "--help"}, {"-V", "--version"}};

// True needs the UTF-8 sentence present and the Shift-JIS one absent; a report with neither also
// gives false.
bool ReportIsUtf8(const std::vector<std::string>& env) {
  TempDir dir;
  WriteFile(dir / "memo.txt", "t\n");
  const RunResult r = RunIn(dir, {"memo.txt"}, env);
  EXPECT_EQ(r.status, 0);
  return r.output.find(kDoneUtf8) != std::string::npos && r.output.find(kDone) == std::string::npos;
}

const std::map<std::string, std::function<void()>>& VariableChecks() {
  static const std::map<std::string, std::function<void()>> checks = {
      {"NO_COLOR",
       [] {
         TempDir dir;
         WriteFile(dir / "memo.txt", "t\n");
         // The variable is set but empty, and that must be enough.
         const std::string out = RunIn(dir, {"memo.txt"}, {"NO_COLOR="}).output;
         EXPECT_EQ(out.find("\x1b[0;1;"), std::string::npos) << "no colour sequence";
         EXPECT_NE(out.find("\x1b[0;7m__________\x1b[0m"), std::string::npos) << "the bars in reverse video";
         // The reset has 4 bytes and the cursor sequence 5, so these 9 must be the very end of the
         // output.
         EXPECT_EQ(out.substr(out.size() - 9), "\x1b[0m\x1b[>5l") << "the reset and the cursor stay";
       }},
      {"TAMSEK_CONSOLE",
       [] {
         EXPECT_TRUE(ReportIsUtf8({"TAMSEK_CONSOLE=utf-8"}));
         EXPECT_FALSE(ReportIsUtf8({"LC_ALL=C.UTF-8", "TAMSEK_CONSOLE=shift_jis"}));
       }},
      {"POSIXLY_CORRECT",
       [] {
         TempDir dir;
         WriteFile(dir / "memo.txt", "t\n");
         // With the variable set, "-q" after a name is no option but the second name, and so the
         // page is written to a file called -q.
         EXPECT_EQ(RunIn(dir, {"memo.txt", "-q"}, {"POSIXLY_CORRECT=1"}).status, 0);
         EXPECT_TRUE(FileExists(dir / "-q")) << "the first name ended the options";
       }},
      {"LANG",
       [] {
         // An empty LC_ALL counts as unset and leaves the choice to the next variable. The order
         // is LC_ALL, LC_CTYPE, LANG, so the two checks below set LANG=C to show that their
         // variable goes before it.
         EXPECT_TRUE(ReportIsUtf8({"LC_ALL=", "LANG=C.UTF-8"}));
       }},
      {"LC_ALL",
       [] {
         EXPECT_TRUE(ReportIsUtf8({"LC_ALL=C.UTF-8", "LANG=C"}));
       }},
      {"LC_CTYPE",
       [] {
         EXPECT_TRUE(ReportIsUtf8({"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"}));
       }},
  };
  return checks;
}

TEST(DocumentedOptions, HelpAndTheManualPageNameTheSameOptions) {
  const Named help = FromHelp();
  const Named page = FromManualPage();
  EXPECT_EQ(help.options, page.options);
  // Checked one way only: the manual page may name variables that --help leaves out.
  for (const std::string& v : help.variables) EXPECT_TRUE(page.variables.count(v)) << v << " is not in ENVIRONMENT";
  // Two texts from which nothing was read would compare equal, so one known name from each is
  // asked for.
  EXPECT_TRUE(help.options.count("--quiet") && page.variables.count("NO_COLOR")) << "the texts were read";
}

TEST(DocumentedOptions, EachNamedOptionActsAsStated) {
  std::set<std::string> named = FromHelp().options;
  named.merge(FromManualPage().options);
  for (const std::string& option : named) {
    const auto shortForm = kShort.find(option);
    // The check is found by the long form but run with the option as named: "-q" goes through the
    // --quiet check as "-q".
    const std::string& long_ = shortForm != kShort.end() ? shortForm->second : option;
    const auto check = OptionChecks().find(long_);
    if (check == OptionChecks().end()) {
      // A newly documented option fails here until OptionChecks has an entry for it; the loop goes
      // on, so the others are still checked.
      ADD_FAILURE() << option << " is documented: add what it does to the checks of " << __FILE__;
      continue;
    }
    check->second(option);
  }
}

TEST(DocumentedOptions, EachNamedVariableActsAsStated) {
  std::set<std::string> named = FromHelp().variables;
  named.merge(FromManualPage().variables);
  for (const std::string& variable : named) {
    const auto check = VariableChecks().find(variable);
    if (check == VariableChecks().end()) {
      ADD_FAILURE() << variable << " is documented: add what it does to the checks of " << __FILE__;
      continue;
    }
    // These checks are not given a name to print, so the trace adds the variable to their
    // failures.
    SCOPED_TRACE(variable);
    check->second();
  }
}

// The list as the manual page spells it: the names it quotes (in small
// letters, the part before the '.' filled to eight columns) and the mark of
// a page up to date are what the browser draws.
TEST(DocumentedOptions, TheManualPageShowsTheListAsTheBrowserDrawsIt) {
  std::string page = ReadFile(std::string(TAMSEK_SOURCE_DIR) + "/docs/tamsek.1");
  // \(ti is roff's way to write '~', which the alias newsle~1.txt holds.
  page = std::regex_replace(page, std::regex("\\\\\\(ti"), "~");
  const std::vector<std::string> lines = LinesOf(page);
  std::vector<std::string> quoted;
  std::string mark;
  for (std::size_t i = 0; i < lines.size() && lines[i] != ".SH OPTIONS"; ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, std::regex("^\\.BR \"([^\"]*\\.txt)\""))) quoted.push_back(m[1]);
    if (lines[i].find("that the page is up to date") != std::string::npos) {
      // Walks back from the line that explains the mark to the nearest .B line above it and takes
      // the mark from there, without the ".B ".
      for (std::size_t j = i; j-- > 0 && mark.empty();) {
        if (lines[j].rfind(".B ", 0) == 0) mark = lines[j].substr(3);
      }
    }
  }
  ASSERT_EQ(quoted.size(), 2u) << "contact .txt and newsle~1.txt";
  TempDir dir;
  WriteFile(dir / "contact.txt", "t\n");
  // Ten letters do not fit into eight columns, so the list shows the alias newsle~1; contact has
  // seven and is filled with one blank.
  WriteFile(dir / "newsletter.txt", "t\n");
  ASSERT_EQ(RunIn(dir, {"-q", "contact.txt"}).status, 0);
  // The UTF-8 locale matters: the names and the mark are read from the manual page as UTF-8 and
  // compared with the screen byte by byte.
  const std::string screen = RunIn(dir, {}, {"LC_ALL=C.UTF-8"}).output;  // the end of the input quits
  for (const std::string& name : quoted) EXPECT_NE(screen.find(name), std::string::npos) << name;
  EXPECT_EQ(mark, "\xef\xbd\xa5") << "the half-width middle dot";
  EXPECT_NE(screen.find(mark + "\x1b[0;1;37;46mcontact .txt"), std::string::npos) << "contact.txt's page is up to date";
}

// The page reads as written: groff knows every escape in it, and no line of
// alternating fonts (.BR and its kin, which set their arguments without
// spaces between them) runs two words of prose together.
TEST(DocumentedOptions, TheManualPageRendersEveryWord) {
  const std::string path = std::string(TAMSEK_SOURCE_DIR) + "/docs/tamsek.1";
  const std::regex alternating("^\\.(BR|RB|IR|RI|BI|IB) (.*)$");
  const std::regex argument("\"([^\"]*)\"|(\\S+)");
  const std::regex word("[A-Za-z]+");
  int number = 0;
  for (const std::string& line : LinesOf(ReadFile(path))) {
    ++number;
    std::smatch m;
    if (!std::regex_match(line, m, alternating)) continue;
    const std::string rest = m[2].str();
    std::vector<std::string> arguments;
    for (std::sregex_iterator it(rest.begin(), rest.end(), argument), end; it != end; ++it) {
      arguments.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      // Two neighbours made of letters only would be set as one word: ".BR the option" gives
      // "theoption". ".BR tamsek (1)" passes, since "(1)" is not a word here.
      if (std::regex_match(arguments[i - 1], word) && std::regex_match(arguments[i], word)) {
        ADD_FAILURE() << "line " << number << " sets \"" << arguments[i - 1] << arguments[i] << "\": " << line;
        break;
      }
    }
  }
  // Only the rendering needs groff; the search for joined words has already run.
  if (test::Shell("command -v groff").empty()) GTEST_SKIP() << "groff is needed to render the page";
  // -z drops the rendered page and -ww turns on the warnings, so what is left to print is
  // complaints, and there must be none.
  EXPECT_EQ(test::Shell("groff -k -man -Tutf8 -ww -z " + test::ShellQuote(path) + " 2>&1"), "");
}

// The completion offers the options --help names and values the program takes.
TEST(DocumentedOptions, TheBashCompletionOffersWhatTheProgramTakes) {
  if (test::Shell("command -v bash").empty()) GTEST_SKIP() << "bash is needed";
  // Plays bash's part: fills COMP_WORDS, points COMP_CWORD at the last word, calls _tamsek and
  // returns COMPREPLY, one entry per line.
  const auto offered = [](const std::string& words) {
    const std::string script = std::string("source ") + TAMSEK_SOURCE_DIR +
                               "/docs/bash-completion/tamsek; COMP_WORDS=(" + words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tamsek; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The binary's directory goes first in PATH, so a call of tamsek in there runs the program
    // under test.
    return LinesOf(test::Shell(
        "PATH=" + test::ShellQuote(std::string(TAMSEK_BINARY).substr(0, std::string(TAMSEK_BINARY).rfind('/'))) +
        ":$PATH bash -c " + test::ShellQuote(script)));
  };
  std::set<std::string> options;
  for (const std::string& o : offered("tamsek -")) options.insert(o.back() == '=' ? o.substr(0, o.size() - 1) : o);
  EXPECT_EQ(options, FromHelp().options);
  TempDir dir;
  for (const char* option : {"--from", "--to"}) {
    // The '=' is a word of its own because bash by default splits the command line at it.
    const std::vector<std::string> values = offered(std::string("tamsek ") + option + " =");
    EXPECT_FALSE(values.empty()) << option;
    for (const std::string& value : values) {
      // --version needs no source file, so the status tells whether the value was taken.
      EXPECT_EQ(RunIn(dir, {std::string(option) + "=" + value, "--version"}).status, 0) << option << "=" << value;
    }
  }
  // A name with a space (one the browser lists under an alias) comes back
  // whole.
  WriteFile(dir / "memo.txt", "t\n");
  WriteFile(dir / "my notes.txt", "t\n");
  WriteFile(dir / "other.dat", "x\n");
  mkdir((dir / "sub").c_str(), 0755);
  mkdir((dir / "my dir").c_str(), 0755);
  // The empty last word asks for every name on offer. One entry per line shows whether "my
  // notes.txt" stayed whole; split at its space it would fill two lines.
  const std::string names = test::Shell("cd " + test::ShellQuote(dir.path()) + " && bash -c " +
                                        test::ShellQuote(std::string("source ") + TAMSEK_SOURCE_DIR +
                                                         "/docs/bash-completion/tamsek; COMP_WORDS=(tamsek ''); "
                                                         "COMP_CWORD=1; _tamsek; printf '%s\\n' \"${COMPREPLY[@]}\""));
  const std::vector<std::string> lines = LinesOf(names);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
            (std::set<std::string>{"sub", "my dir", "memo.txt", "my notes.txt"}))
      << "directories and texts, nothing else: " << names;
  // The set hides repeats, so the count makes sure that each of the four names came once.
  EXPECT_EQ(lines.size(), 4u) << names;
}

}  // namespace
}  // namespace tamsek
