// Cursor positioning and clearing on the 80 x 24 screen, rows and columns
// counted from 0.
#pragma once

#include <cstdint>

namespace tamsek {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 24;

// Writes "\x1b[row;colH" (1-based, two digits at least). Off the screen it
// writes nothing, so the cursor stays where it was.
void Locate(std::int16_t column, std::int16_t row);

}  // namespace tamsek
