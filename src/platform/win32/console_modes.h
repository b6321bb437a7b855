// The console's modes, taken while the program runs and given back as they
// were found on every way out: exit, Ctrl+C, Ctrl+Break, a closed window.
#pragma once

namespace tamsek::host {

// True when the standard handle `which` (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE) is a console; it then takes virtual terminal sequences
// until the modes are given back.
bool TakeConsoleOutput(unsigned long which);

// Keys one at a time, no echo, Ctrl+C still ending the program. False when
// standard input is not a console.
bool TakeConsoleInput();

// Both modes as they were found. Any number of times, also from the
// console's handler thread.
void RestoreConsoleModes();

}  // namespace tamsek::host
