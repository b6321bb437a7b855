// Index pages of folders full of hostile names and first lines, read by the
// fuzz target's markup checker: only the program's own tags and attributes,
// no script address, no lead byte left to swallow a quote or a bracket.
// POSIX only: writes the sources through the host under the system's temporary directory.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/console_sink.h"
#include "page_markup.h"
#include "site/write_index.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ReadFile;
using test::Sjis;
using test::TempDir;
using test::WriteFile;

void NoConsole(const char*, std::size_t) {}

TEST(IndexMarkup, HostileNamesAndTitlesGiveOnlyOurMarkup) {
  std::mt19937 rng(25);
  // Pieces a name may be made of (every one a valid host name's part), and
  // pieces of a first line, lone lead bytes and alignment markers among them.
  const std::string namePieces[] = {"a", "&", "\"",          "<",     ">",          "'",          "%",         "#", "?",
                                    " ", "=", "javascript:", "data:", Sjis(u8"表"), Sjis(u8"ソ"), Sjis(u8"ｱ"), "x"};
  const std::string linePieces[] = {"<",
                                    ">",
                                    "\"",
                                    "&",
                                    "&lt;",
                                    "'",
                                    "\t",
                                    " ",
                                    "<R",
                                    "<a<b>",
                                    "\x81",
                                    "\x9f",
                                    "\xe0",
                                    "\xfc",
                                    "=",
                                    "<img src=x onerror=y>",
                                    Sjis(u8"見出し"),
                                    "<!--",
                                    "]]>",
                                    "\x80",
                                    "\xa0"};
  const ConsoleSinkFn before = SetConsoleSink(NoConsole);
  for (int round = 0; round < 12; ++round) {
    TempDir dir;
    test::UseDirectory(dir.path());
    const int sources = round == 11 ? 250 : 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < sources; ++i) {
      std::string name = std::to_string(i);
      for (int k = static_cast<int>(rng() % 4); k > 0; --k) name += namePieces[rng() % std::size(namePieces)];
      std::string line;
      for (int k = static_cast<int>(rng() % 30); k > 0; --k) line += linePieces[rng() % std::size(linePieces)];
      WriteFile(dir / (name + ".txt"), line + "\nbody\n");
    }
    ASSERT_EQ(WriteIndex("", {}), JobOutcome::kWritten) << round;
    for (int k = 1; k < 100; ++k) {
      const std::string page = dir / (k == 1 ? std::string("index.htm") : "index" + std::to_string(k) + ".htm");
      if (!test::FileExists(page)) break;
      const std::string bytes = ReadFile(page);
      EXPECT_LE(bytes.size(), 10240u) << page;
      const char* fault = fuzz::PageMarkupFault(bytes.data(), bytes.size());
      EXPECT_EQ(fault, nullptr) << round << " " << page << ": " << fault << "\n" << test::Utf8(bytes);
    }
  }
  SetConsoleSink(before);
}

}  // namespace
}  // namespace tamsek
