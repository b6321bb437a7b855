// The console window's size while the browser runs: the screen needs 80
// columns and 24 rows. A resized window is drawn anew; in one too small
// the program says so in one line and takes only ESC until it is larger.
#pragma once

namespace tamsek::host {

// The console said its size changed (from the key events).
void NoteResize();

// From KeyWaiting and WaitForKey: draws anew or says the window is too
// small, after a resize. Nothing otherwise.
void ServiceResize();

// When the browser starts: in a window too small already, the line that
// says so and nothing else until the window is large enough.
void LookAtSizeFirst();

// True while the window is too small for the screen.
bool ScreenWaitsForSize();

}  // namespace tamsek::host
