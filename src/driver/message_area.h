// The message area from row 17 on: a job's messages and report, the
// browser's own errors. What it shows since the last key is kept for the
// host, so that a program that ends before another key (an empty list, a
// signal) shows it again on the shell's screen, which the full screen hid.
#pragma once

#include <string_view>

namespace tamsek {

// The cursor to column 0, row 17; what is written until EndMessage is kept
// in place of what was kept before.
void BeginMessage();
void EndMessage();

// What is kept, once more from column 0, row 17 (the screen was lost).
void DrawMessageAgain();

// A key was read: the area is cleared, nothing is kept.
void ForgetMessage();

// Hands the kept text, followed by `last` (the program's final message, or
// nothing), to the host for the shell's screen.
void KeepMessageAfterScreen(std::string_view last);

}  // namespace tamsek
