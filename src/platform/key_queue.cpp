/*
 * A ring buffer whose positions wrap from 255 to 0, so no bytes move when keys are read.
 */
#include "platform/key_queue.h"

namespace tamsek::host {

void PushKeys(KeyQueue& queue, const unsigned char* keys, int n) {
  for (int i = 0; i < n && queue.count < static_cast<int>(sizeof queue.bytes); ++i) {
    // With head 250 and count 10, the new byte lands at index 4.
    queue.bytes[(queue.head + queue.count++) % sizeof queue.bytes] = keys[i];
  }
}

unsigned char PopKey(KeyQueue& queue) {
  const unsigned char b = queue.bytes[queue.head];
  queue.head = (queue.head + 1) % static_cast<int>(sizeof queue.bytes);
  --queue.count;
  return b;
}

void KeepOnlyEscKey(KeyQueue& queue) {
  bool esc = false;
  while (queue.count > 0) {
    const unsigned char b = PopKey(queue);
    // A 0 that came last has no scan code to take.
    if (b == 0 && queue.count > 0) {
      PopKey(queue);  // a PC key's scan code is no ESC
    } else if (b == kEsc) {
      esc = true;
    }
  }
  if (esc) PushKeys(queue, &kEsc, 1);
}

}  // namespace tamsek::host
