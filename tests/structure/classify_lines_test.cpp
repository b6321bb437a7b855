#include "structure/classify_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "structure/classify_line.h"
#include "structure_fixture.h"

namespace tamsek {
namespace {

using test::Classify;
using test::ConsoleCapture;
using test::Lines;
using test::Sjis;

// The state for line i found by walking back over the entries set so far:
// what the state the pass carries from line to line must always equal.
LinesAbove LookBack(const JobBuffers& job, int i) {
  const char* kinds = job.LineKinds;
  LinesAbove above;
  for (int k = i - 1; k >= 1; --k) {
    if (kinds[k] == 'S' || kinds[k] == 'E') {
      above.marker = kinds[k];
      break;
    }
  }
  int count = 1;
  for (int k = i - 1; k >= 1; --k) {
    if (kinds[k] == '2') {
      ++count;
    } else {
      if (kinds[k] == '1') above.listCount = count + 1;
      break;
    }
  }
  return above;
}

// Classifies `line` as line i with the state walked back from the entries above.
void ClassifyWalkingBack(JobBuffers& job, int i, const std::string& line) {
  LinesAbove above = LookBack(job, i);
  ClassifyLine(job, i, line.c_str(), static_cast<int>(line.size()), above);
}

TEST(ClassifyLines, SingleLines) {
  struct Case {
    std::string line;
    char kind;
  };
  const Case cases[] = {
      {"", 'B'},
      {" ", 'B'},
      {"   ", 'B'},
      {" x", 'K'},
      {" \t", 'K'},
      {Sjis(u8" 　"), 'K'},  // a full-width space after the space
      {"\tx", 'N'},
      {Sjis(u8"　x"), 'N'},
      {"-", 'M'},
      {Sjis(u8"－"), 'M'},
      {"- ", 'N'},
      {"--", 'N'},
      {"< ", 'N'},
      {Sjis(u8"・a"), 'D'},
      {Sjis(u8"･a"), 'D'},
      {Sjis(u8"・"), 'D'},
      {Sjis(u8"a・b"), 'N'},
      {"x<R", 'R'},
      {"<R", 'R'},
      {"x<C", 'C'},
      {"<C", 'C'},
      {"R", 'N'},
      {"x<r", 'N'},
      {"x<R ", 'N'},
      {Sjis(u8"・x<R"), 'D'},
      {" x<R", 'K'},
      {"100. x", 'N'},
      {".5", 'N'},
      {"a.", 'N'},
      {"1x. y", 'N'},
      // A lone first item is no list.
      {"1. x", 'N'},
      {"1. x<R", 'N'},
      {"2. x", 'N'},
      {"0. x", 'N'},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const std::string kinds = Classify(Lines({"title", "before", c.line, "after"}));
    EXPECT_EQ(kinds, std::string("TN") + c.kind + "N") << '"' << test::Utf8(c.line) << '"';
    EXPECT_EQ(console.bytes(), "");
  }
}

TEST(ClassifyLines, TitleAndTerminator) {
  struct Case {
    std::string document;
    std::string kinds;
  };
  const Case cases[] = {
      {"only\n", "T"},
      {"<\n", "T"},
      {"-\n", "T"},
      {"\nx\n", "TN"},
      {"1. a\n2. b\n", "TN"},  // line 0 starts no list
      // A "<" on line 0 takes no part in pairing.
      {Lines({"<", "x", "<", "y", "<", "z"}), "TNSGEN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(c.document), c.kinds) << c.document;
  }
}

TEST(ClassifyLines, BlocksPairFromLineOne) {
  struct Case {
    std::vector<std::string> lines;
    std::string kinds;
  };
  const Case cases[] = {
      // Markers on lines 3, 6 and 9: the last one has no partner.
      {{"t", "a", "b", "<", "c", "d", "<", "e", "f", "<", "g", "-"}, "TNNSGGENN0NM"},
      // Whatever stands inside a block is block text.
      {{"t", "<", "", "-", Sjis(u8"・a"), " x", "1. a", "2. b", "x<R", "<", "1. a", "2. b"}, "TSGGGGGGGE12"},
      {{"t", "<", "<", "<", "<"}, "TSESE"},
      {{"t", "<", "<", "<"}, "TSE0"},
      {{"t", "<"}, "T0"},
      // A first item right before a block start stays a normal line.
      {{"t", "1. a", "<", "2. b", "<"}, "TNSGE"},
      // An item as the last line of a block is block text; after a start
      // that is never closed, lines keep their own kinds.
      {{"t", "<", "x", "1. a", "<", "1. b", "2. c"}, "TSGGE12"},
      {{"t", "a", "<", "<", "<", "1. a", "x"}, "TNSE0NN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(Lines(c.lines)), c.kinds) << Lines(c.lines);
  }
}

TEST(ClassifyLines, NumberedLists) {
  struct Case {
    std::vector<std::string> lines;
    std::string kinds;
  };
  std::vector<std::string> ten = {"t"};
  for (int v = 1; v <= 10; ++v) ten.push_back(std::to_string(v) + ". item");
  const Case cases[] = {
      {{"t", "1. a", "2. b", "3. c"}, "T122"},
      {{"t", "1. a", "2. b", "4. d"}, "T12N"},
      {{"t", "1. a", "2. b", "3. c", "4. d"}, "T1222"},
      {{"t", "1. a", "2. b", "3. c", "5. e"}, "T122N"},
      {{"t", "1.5 kg", "2.5 kg"}, "T12"},
      {{"t", "01. a", "02. b"}, "T12"},
      {{"t", "1. a", "2. b", "1. c", "2. d"}, "T1212"},
      {{"t", "1. a", "2. b", "2. c"}, "T12N"},
      {ten, "T1222222222"},
      // A new first item starts its own count.
      {{"t", "1. a", "1. b", "2. c", "3. d"}, "TN122"},
      {{"t", "1. a", "1. b", "2. c", "4. d"}, "TN12N"},
      // Any other kind in between ends the list.
      {{"t", "1. a", "x", "2. b"}, "TNNN"},
      {{"t", "1. a", "", "2. b"}, "TNBN"},
      // A numbered line that is no item may still be aligned.
      {{"t", "1. a", "2. b", "5. c<R"}, "T12R"},
      {{"t", "1. a<R", "2. b<C"}, "T12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(Lines(c.lines)), c.kinds) << Lines(c.lines);
  }
}

TEST(ClassifyLines, LastLineWithoutNewline) {
  // A NUL in the source ends the document; the line before it has no newline.
  // Its last byte is text, not a newline to be looked past.
  struct Case {
    std::string document;
    std::string kinds;
  };
  const Case cases[] = {
      {"t\nx", "TN"}, {"t\n<", "TN"}, {"t\n-", "TN"}, {"t\nx<R", "TN"}, {"t\nx<Ry", "TR"}, {"t\n", "T"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(c.document), c.kinds) << c.document;
  }
}

TEST(ClassifyLines, PiecesOfALongLineCountAsLines) {
  ConsoleCapture console;
  const std::string kinds = Classify("t\n" + std::string(1030, 'x') + "<R\n" + "1. a\n");
  EXPECT_EQ(kinds, "TNRN");
  EXPECT_EQ(console.bytes(), test::ExtractMessage(1024));
}

// The pass carries the look-back state from line to line; walking back over
// the table for every line must give the same kinds.
TEST(ClassifyLines, CarriedStateMatchesTheWalkBack) {
  const char* others[] = {"<", "x", "", "x<R"};
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    // Mostly numbered lines, often the number that would continue a list.
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(next() % 40);
    int last = 0;
    for (int i = 0; i < count; ++i) {
      const unsigned pick = next() % 8;
      if (pick < 4) {
        last = pick == 0 ? 1 : last + 1;
      } else if (pick < 6) {
        last = static_cast<int>(next() % 13);
      } else {
        lines.push_back(others[next() % std::size(others)]);
        continue;
      }
      lines.push_back(std::to_string(last) + ".");
    }

    JobBuffers& job = test::SetUp("");
    LinesAbove carried;
    std::string walked;
    std::string carriedKinds;
    for (int i = 0; i < count; ++i) {
      ClassifyWalkingBack(job, i, lines[i] + "\n");
      walked += job.LineKinds[i];
    }
    test::SetUp("");
    for (int i = 0; i < count; ++i) {
      const std::string line = lines[i] + "\n";
      ClassifyLine(job, i, line.c_str(), static_cast<int>(line.size()), carried);
      carriedKinds += job.LineKinds[i];
    }
    ASSERT_EQ(carriedKinds, walked) << Lines(lines);
  }
}

TEST(ClassifyLine, LooksBackOverTheEntriesSetSoFar) {
  struct Case {
    std::string above;  // entries 0 to i-1
    std::string line;
    char kind;
  };
  const Case cases[] = {
      {"NNS", "<\n", 'E'},    {"NSGGE", "<\n", 'S'},   {"SN", "<\n", 'S'},  // line 0 is never looked at
      {"N12", "3. c\n", '2'}, {"N122", "3. c\n", 'N'}, {"1", "2. b\n", 'N'},
      {"NN2", "3. c\n", 'N'},  // no first item above
  };
  for (const auto& c : cases) {
    JobBuffers& job = test::SetUp("", c.above);
    const int i = static_cast<int>(c.above.size());
    ClassifyWalkingBack(job, i, c.line);
    EXPECT_EQ(job.LineKinds[i], c.kind) << c.above << " then " << c.line;
  }
}

}  // namespace
}  // namespace tamsek
