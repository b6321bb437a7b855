// The keys that have come and are not yet read, for every host: DOS key
// bytes in the order they came (a PC key is 0 and its scan code).
#pragma once

namespace tamsek::host {

// The ESC key's byte, alone or opening a sequence; also what the keys give
// once they have ended.
inline constexpr unsigned char kEsc = 0x1B;

struct KeyQueue {
  unsigned char bytes[256]{};
  int head = 0;
  int count = 0;
};

// What does not fit is dropped.
void PushKeys(KeyQueue& queue, const unsigned char* keys, int n);

// The oldest key byte; the queue must not be empty.
unsigned char PopKey(KeyQueue& queue);

// How many more key bytes fit.
constexpr int KeyRoom(const KeyQueue& queue) { return static_cast<int>(sizeof queue.bytes) - queue.count; }

// In a window too small for the screen only ESC counts: every other key is
// dropped, and the ESCs that came are kept as one.
void KeepOnlyEscKey(KeyQueue& queue);

}  // namespace tamsek::host
