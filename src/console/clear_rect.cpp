/*
 * Blanks part of the screen by pairing one Locate with one ConsoleWrite per row.
 */
#include "console/clear_rect.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/locate.h"

namespace tamsek {

namespace {

bool OnScreen(std::int16_t column, std::int16_t row) {
  return column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
}

}  // namespace

void ClearRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (!OnScreen(left, top) || !OnScreen(right, bottom)) return;
  // With both corners on screen, width is at most 80, so this buffer covers it.
  char spaces[kScreenColumns];
  std::memset(spaces, ' ', sizeof spaces);
  const int width = right - left + 1;
  for (std::int16_t row = top; row <= bottom; ++row) {
    Locate(left, row);
    // A right edge before the left one would otherwise become a huge size_t.
    if (width > 0) ConsoleWrite(spaces, static_cast<std::size_t>(width));
  }
}

}  // namespace tamsek
