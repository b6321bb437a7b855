// Text that comes from the file system (previews, directory names) on its
// way to the screen. Such bytes must never act on the terminal.
#pragma once

#include <cstddef>

namespace tamsek {

// Copies text into out (at most room - 1 bytes and a NUL), writing a space
// for every control byte (below 0x20, 0x7F) and for every byte 0x80-0x9F
// that is not part of a two-byte character, since an 8-bit terminal takes
// those as controls too. Two-byte characters pass whole.
void CopyShownText(const char* text, char* out, std::size_t room);

// The same text written to the console, however long: the names in the
// report and in messages.
void WriteShownText(const char* text);

}  // namespace tamsek
