// Shift-JIS (CP932) inside the program, UTF-16 in the calls to Windows.
// Both ways refuse a text that does not come back to the same bytes: no
// best-fit stand-ins, and of two codes for one character only the one
// Windows writes back.
#pragma once

#include <cstddef>

namespace tamsek::host {

// n bytes into out, NUL-terminated, room counting the terminator (in
// wchar_t or bytes). False when the text does not convert or does not fit.
bool SjisToWide(const char* in, std::size_t n, wchar_t* out, std::size_t room);
bool WideToSjis(const wchar_t* in, std::size_t n, char* out, std::size_t room);

}  // namespace tamsek::host
