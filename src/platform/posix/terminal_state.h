// What the keyboard needs to know of the terminal's state.
#pragma once

namespace tamsek::host {

// Readable once a suspended program was resumed; -1 outside BeginScreen.
int ResumeWakeFd();

// After a resume: takes the terminal again (raw keys) and lets the program
// redraw. Nothing when no resume happened. Not for signal handlers.
void ServiceResume();

}  // namespace tamsek::host
