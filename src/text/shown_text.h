// Text that comes from the file system (previews, directory names, the
// names in messages) on its way to the screen. Such bytes must never act on
// the terminal.
#pragma once

#include <cstddef>

namespace tamsek {

// Fills out with up to room - 1 shown bytes of the text from p on (no
// terminator) and returns their number; p is left at the first byte not
// taken. A space stands for every control byte (below 0x20, 0x7F) and for
// every byte 0x80-0x9F that is not part of a two-byte character, since an
// 8-bit terminal takes those as controls too. Two-byte characters pass
// whole.
std::size_t TakeShownText(const char*& p, char* out, std::size_t room);

// The shown text into out (at most room - 1 bytes and a NUL).
void CopyShownText(const char* text, char* out, std::size_t room);

}  // namespace tamsek
