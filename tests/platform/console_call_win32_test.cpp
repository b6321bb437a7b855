// The program's escape sequences as console calls, for a console that
// prints them instead of acting on them.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/console_call.h"

namespace tamsek {
namespace {

using host::ConsoleCall;
using Kind = ConsoleCall::Kind;

// Feeds single escape sequences to TranslateSequence and compares the ConsoleCall that comes back
// with a table row. The first test covers where the cursor goes, whether it shows, and clearing;
// the second covers colours. The kind says which other fields hold a result, so only those are
// compared, and both tests pass this plain attribute as the one a reset falls back to.
constexpr std::uint16_t kPlain = 0x07;  // grey on black

TEST(ConsoleCall, PositionsClearAndCursor) {
  // Sequences count rows and columns from 1, the call from 0: 18;66 becomes 17, 65. The ">5" pair
  // works the other way round from "?25": its h hides the cursor.
  const struct {
    std::string seq;
    Kind kind;
    int row, column;
    bool shown;
  } cases[] = {
      {"\x1b[01;01H", Kind::kPosition, 0, 0, false}, {"\x1b[18;66H", Kind::kPosition, 17, 65, false},
      {"\x1b[H", Kind::kPosition, 0, 0, false},      {"\x1b[2J", Kind::kClear, 0, 0, false},
      {"\x1b[>5h", Kind::kCursor, 0, 0, false},      {"\x1b[>5l", Kind::kCursor, 0, 0, true},
      {"\x1b[?25l", Kind::kCursor, 0, 0, false},     {"\x1b[?25h", Kind::kCursor, 0, 0, true},
      {"\x1b[?1049h", Kind::kNone, 0, 0, false},     {"\x1b[K", Kind::kNone, 0, 0, false},
      {"\x1b[1J", Kind::kNone, 0, 0, false},
  };
  for (const auto& c : cases) {
    const ConsoleCall call = host::TranslateSequence(c.seq, kPlain, kPlain);
    EXPECT_EQ(call.kind, c.kind) << c.seq.substr(1);
    if (c.kind == Kind::kPosition) {
      EXPECT_EQ(call.row, c.row) << c.seq.substr(1);
      EXPECT_EQ(call.column, c.column) << c.seq.substr(1);
    }
    if (c.kind == Kind::kCursor) {
      EXPECT_EQ(call.shown, c.shown) << c.seq.substr(1);
    }
  }
}

TEST(ConsoleCall, EveryColourOfTheProgram) {
  // Console attributes: blue 1, green 2, red 4, bright 8; background << 4.
  const struct {
    // A leading 0 starts again from plain, while a lone 1 builds on `from`: 0x02 with bright 8
    // gives 0x0A. For 0;1;37;46 the white 7 and bright 8 make F, and cyan is green 2 plus blue 1
    // as background, so 0x3F.
    std::string seq;
    std::uint16_t from, attributes;
  } cases[] = {
      {"\x1b[0m", 0x3F, kPlain},         {"\x1b[0;1;37m", 0x3F, 0x0F},      {"\x1b[0;1;36m", kPlain, 0x0B},
      {"\x1b[0;1;32m", kPlain, 0x0A},    {"\x1b[0;1;33m", kPlain, 0x0E},    {"\x1b[0;1;35m", kPlain, 0x0D},
      {"\x1b[0;1;37;46m", kPlain, 0x3F}, {"\x1b[0;1;37;42m", kPlain, 0x2F}, {"\x1b[0;7m", 0x3F, 0x70},
      {"\x1b[1m", 0x02, 0x0A},
  };
  for (const auto& c : cases) {
    const ConsoleCall call = host::TranslateSequence(c.seq, c.from, kPlain);
    ASSERT_EQ(call.kind, Kind::kAttributes) << c.seq.substr(1);
    EXPECT_EQ(call.attributes, c.attributes) << c.seq.substr(1);
  }
}

}  // namespace
}  // namespace tamsek
