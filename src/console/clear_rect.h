#pragma once

#include <cstdint>

namespace tamsek {

// Spaces over the rectangle, row by row, in the colour in force. Nothing at
// all when a corner lies off the screen.
void ClearRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

}  // namespace tamsek
