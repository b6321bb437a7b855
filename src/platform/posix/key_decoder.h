// The bytes a terminal sends for its keys, turned into the key bytes of a
// DOS keyboard: a plain key is its byte; a cursor or editing key is 0 and
// the PC scan code.
#pragma once

#include "platform/key_queue.h"  // kEsc

namespace tamsek::host {

struct KeyDecoder {
  unsigned char held[16]{};  // an escape sequence not yet complete
  int heldLen = 0;
  bool swallowing = false;  // too long to hold: dropped up to its final byte
};

// The longest output of one call.
inline constexpr int kMaxKeyBytes = 2;

// One byte from the terminal. Writes the key bytes it completes to out and
// returns their number (0 while a sequence is open or was swallowed).
int FeedKeyByte(KeyDecoder& decoder, unsigned char b, unsigned char* out);

// True while an ESC or a sequence waits for more bytes.
bool SequenceOpen(const KeyDecoder& decoder);

// Nothing followed in time: a lone ESC is the ESC key, a cut sequence is
// dropped.
int EndOfPause(KeyDecoder& decoder, unsigned char* out);

}  // namespace tamsek::host
