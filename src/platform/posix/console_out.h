// What the rest of the adapter needs to know of the console.
#pragma once

namespace tamsek::host {

// True once standard output turned out to be a pipe whose reader has gone:
// nothing written will ever be seen, so the keyboard reads as ended and the
// browser quits as after ESC. What is written from then on is dropped.
bool ConsoleLost();

}  // namespace tamsek::host
