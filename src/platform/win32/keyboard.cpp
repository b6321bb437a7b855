// The keyboard. On a console the key events become DOS key bytes: a
// character is its Shift-JIS bytes, a cursor or editing key is 0 and its
// scan code. Otherwise standard input's bytes are the keys as they stand,
// one each time the program asks, and its end is ESC.
#include <windows.h>

#include "platform/host.h"
#include "platform/key_queue.h"
#include "platform/key_source.h"
#include "platform/win32/console_modes.h"
#include "platform/win32/key_event.h"
#include "platform/win32/window_size.h"

namespace tamsek::host {

namespace {

struct Keys {
  int inputKind = 0;  // 0 not yet known, 1 not a console, 2 a console
  HANDLE in = nullptr;
  bool ended = false;
  KeyQueue queue;
};

Keys gKeys;

bool FromConsole() {
  if (gKeys.inputKind == 0) {
    gKeys.in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    gKeys.inputKind = GetConsoleMode(gKeys.in, &mode) ? 2 : 1;
  }
  return gKeys.inputKind == 2;
}

// Takes the console's waiting events into the queue (waiting first when
// `wait`, until a key or a resize comes); other events are dropped.
void TakeEvents(bool wait) {
  TakeConsoleInput();
  bool resized = false;
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(gKeys.in, &waiting)) {
      gKeys.ended = true;
      return;
    }
    if (waiting == 0) {
      if (!wait || gKeys.queue.count > 0 || resized) return;
      if (WaitForSingleObject(gKeys.in, INFINITE) != WAIT_OBJECT_0) {
        gKeys.ended = true;
        return;
      }
      continue;
    }
    INPUT_RECORD events[32];
    const int room = KeyRoom(gKeys.queue) / kMaxKeyEventBytes;
    if (room == 0) return;
    DWORD got = 0;
    if (!ReadConsoleInputW(gKeys.in, events, room < 32 ? static_cast<DWORD>(room) : 32, &got)) {
      gKeys.ended = true;
      return;
    }
    for (DWORD i = 0; i < got; ++i) {
      if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        NoteResize();
        resized = true;
      }
      if (events[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
      unsigned char out[kMaxKeyEventBytes];
      const int n = KeyEventBytes(key, out);
      // A key held down comes as one event with a count.
      for (WORD r = 0; r < key.wRepeatCount || r == 0; ++r) PushKeys(gKeys.queue, out, n);
    }
  }
}

// Draws anew after a resize; in a window too small for the screen only ESC
// counts: it is kept, alone, and every other key is dropped.
void AfterEvents() {
  ServiceResize();
  if (ScreenWaitsForSize()) KeepOnlyEscKey(gKeys.queue);
}

// Not a console: one byte when the program asks for it.
void TakeByte() {
  unsigned char b;
  DWORD got = 0;
  if (!ReadFile(gKeys.in, &b, 1, &got, nullptr) || got == 0) {
    gKeys.ended = true;
    return;
  }
  PushKeys(gKeys.queue, &b, 1);
}

}  // namespace

bool KeyWaiting() {
  if (const KeySource* source = KeySourceInUse()) return source->waiting();
  if (!FromConsole() || gKeys.ended) return false;
  if (gKeys.queue.count == 0) TakeEvents(false);
  AfterEvents();
  return gKeys.queue.count > 0;
}

void WaitForKey() {
  if (const KeySource* source = KeySourceInUse()) {
    source->wait();
    return;
  }
  if (gKeys.queue.count > 0 || gKeys.ended) return;
  ConsoleFlush();  // everything drawn is on the screen before we wait
  if (FromConsole()) {
    while (gKeys.queue.count == 0 && !gKeys.ended) {
      TakeEvents(true);
      AfterEvents();
    }
  } else {
    TakeByte();
  }
}

unsigned char ReadKey() {
  if (const KeySource* source = KeySourceInUse()) return source->read();
  WaitForKey();
  return gKeys.queue.count > 0 ? PopKey(gKeys.queue) : kEsc;
}

}  // namespace tamsek::host
