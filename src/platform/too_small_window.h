// A window too small for the screen, for every host: the screen needs 80
// columns and 24 rows, and a smaller window shows one line that says so.
#pragma once

namespace tamsek::host {

constexpr bool TooSmallForScreen(int columns, int rows) { return columns < 80 || rows < 24; }

// Clears the window and says it is too small, in one line cut to the width
// (a column per byte), never inside a two-byte character, and short of the
// last column so it cannot wrap. columns is at least 1.
void ShowTooSmallNotice(int columns);

}  // namespace tamsek::host
