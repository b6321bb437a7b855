// What the keyboard needs to know of the terminal's state.
#pragma once

namespace tamsek::host {

// Readable once a suspended program was resumed; -1 outside BeginScreen.
int ResumeWakeFd();

// After a resume or a change of the window's size: takes the terminal
// again (raw keys) and lets the program redraw, or, in a window smaller
// than the screen, says so instead. Nothing when neither happened. Not for
// signal handlers.
void ServiceResume();

// True while the window is too small for the screen: the program waits for
// a larger one, and only ESC counts as a key meanwhile.
bool ScreenWaitsForSize();

// The window holds fewer than 80 columns or 24 rows (false when its size
// cannot be known); and the one line that says so, on a cleared window.
bool WindowTooSmall();
void ShowWindowTooSmall();

}  // namespace tamsek::host
