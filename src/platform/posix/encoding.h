// Shift-JIS (CP932) inside the program, the host's UTF-8 outside, by the
// tables built into the program.
#pragma once

#include <cstddef>

namespace tamsek::host {

// Each converts n bytes into out (NUL-terminated, at most room bytes with
// the terminator). False when the text does not convert or does not fit.
bool SjisToUtf8(const char* in, std::size_t n, char* out, std::size_t room);
bool Utf8ToSjis(const char* in, std::size_t n, char* out, std::size_t room);

}  // namespace tamsek::host
