// A console key event as the key bytes of a DOS keyboard.
#pragma once

#include <windows.h>

namespace tamsek::host {

// The longest output of one event: a character of two Shift-JIS bytes, or
// 0 and a scan code.
inline constexpr int kMaxKeyEventBytes = 2;

// Writes the key bytes of one event to out and returns their number: none
// for a key let go, a shift key, or a key DOS has no byte for.
int KeyEventBytes(const KEY_EVENT_RECORD& key, unsigned char* out);

}  // namespace tamsek::host
