// The directory row stays within its row whatever the path's length.
#include "driver/draw_directory_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/current_directory.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::Sjis;

TEST(DrawDirectoryRow, ALongPathIsCutAtItsStartAndMarked) {
  const std::string kana = Sjis(u8"表");  // 0x95 0x5C
  struct Case {
    const char* what;
    std::string path;
    std::string row;  // the 80 columns written
  };
  // 97 bytes: the mark takes 3 of the 80 columns, so the last 77 bytes stay and the first 20 go.
  const std::string deep = "z:\\" + std::string(90, 'a') + "\\web";
  // In the case at the cut the path has 83 bytes, and its last 77 would begin with 0x5C, the
  // second half of the character. Both halves go, and 76 letters and a blank remain.
  const Case cases[] = {
      {"short", "z:\\docs\\web", "z:\\docs\\web" + std::string(69, ' ')},
      {"the row exactly", "z:\\" + std::string(77, 'd'), "z:\\" + std::string(77, 'd')},
      {"one over", "z:\\" + std::string(78, 'd'), "..." + std::string(77, 'd')},
      {"deep", deep, "..." + deep.substr(deep.size() - 77)},
      // The cut never halves a character: a blank makes up its column.
      {"a two-byte character at the cut", "z:\\" + std::string(2, 'd') + kana + std::string(76, 'e'),
       "..." + std::string(76, 'e') + " "},
      {"a two-byte character after the cut", "z:\\" + std::string(4, 'd') + kana + std::string(75, 'e'),
       "..." + kana + std::string(75, 'e')},
      {"a control byte shown as a space",
       "z:\\a\x1b"
       "b",
       "z:\\a b" + std::string(74, ' ')},
  };
  for (const Case& c : cases) {
    // Strictly less, since the copy below also needs room for the NUL.
    ASSERT_LT(c.path.size(), sizeof CurrentDirectory) << c.what;
    std::memcpy(CurrentDirectory, c.path.c_str(), c.path.size() + 1);
    test::ConsoleCapture console;
    DrawDirectoryRow();
    // The colours are set first, then the cursor goes to row 13, column 1. Nothing may follow the
    // 80 columns.
    EXPECT_EQ(console.bytes(), "\x1b[0;1;37;46m\x1b[13;01H" + c.row) << c.what;
    // This checks the table itself: bytes equal columns because a two-byte character is two
    // columns wide.
    EXPECT_EQ(c.row.size(), 80u) << c.what;
  }
}

}  // namespace
}  // namespace tamsek
