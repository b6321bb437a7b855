// The browser's full screen on a console window: the alternate screen where
// the console has one; attributes and cursor given back on the way out.
// Nothing when standard output is not a console.
#pragma once

namespace tamsek::host {

// From the main flow, with the console output set up.
void EnterFullScreen();
void LeaveFullScreen();

// What LeaveFullScreen does, from the console's handler thread while the
// main flow may be anywhere: fixed text or plain console calls only.
void ResetConsoleLook();

// While the window is too small for the screen, what the program draws is
// dropped, so that the one line that says so stays alone on it; the whole
// screen is drawn anew once the window is large enough.
void DropScreenOutput(bool drop);

}  // namespace tamsek::host
