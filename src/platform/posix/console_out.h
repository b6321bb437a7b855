// What the rest of the adapter needs to know of the console.
#pragma once

#include <cstddef>

namespace tamsek::host {

// True once standard output turned out to be a pipe whose reader has gone:
// nothing written will ever be seen, so the keyboard reads as ended and the
// browser quits as after ESC. What is written from then on is dropped.
bool ConsoleLost();

// While the window is too small for the screen, what the program draws is
// dropped, so that the one line that says so stays alone on it; the whole
// screen is drawn anew once the window is large enough.
void DropScreenOutput(bool drop);

// What ConsoleOut would write for `bytes` (whole characters and sequences),
// into out instead: the form a signal handler can write as it stands. What
// was waiting to go out is written first. 0 when it does not fit `room`.
std::size_t ConsoleForm(const char* bytes, std::size_t n, char* out, std::size_t room);

}  // namespace tamsek::host
