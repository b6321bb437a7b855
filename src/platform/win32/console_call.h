// The escape sequences the program writes, as console calls, for a console
// that does not act on them itself (older Windows, Wine): what each one
// asks of the console.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamsek::host {

struct ConsoleCall {
  enum class Kind { kNone, kPosition, kClear, kAttributes, kCursor };
  Kind kind = Kind::kNone;
  int row = 0;  // kPosition: from 0, at the top of the window
  int column = 0;
  std::uint16_t attributes = 0;  // kAttributes: the console's character attributes
  bool shown = false;            // kCursor
};

// The call for one whole sequence (ESC '[' ... final byte); `current` are
// the attributes in force, `plain` those "\x1b[0m" gives back.
ConsoleCall TranslateSequence(std::string_view s, std::uint16_t current, std::uint16_t plain);

}  // namespace tamsek::host
