// The keyboard. On a terminal the bytes of its key sequences become DOS key
// bytes; otherwise standard input's bytes are the keys as they stand, one
// each time the program asks, and its end is ESC.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/key_queue.h"
#include "platform/key_source.h"
#include "platform/posix/console_out.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_state.h"

namespace tamsek::host {

namespace {

constexpr int kLoneEscWaitMs = 50;  // a sequence's bytes come much closer together

struct Keys {
  int inputKind = 0;  // 0 not yet known, 1 not a terminal, 2 a terminal (all-zero start: no constructor)
  bool ended = false;
  KeyDecoder decoder;
  KeyQueue queue;
};

constinit Keys gKeys;

bool FromTerminal() {
  if (gKeys.inputKind == 0) gKeys.inputKind = isatty(STDIN_FILENO) ? 2 : 1;
  return gKeys.inputKind == 2;
}

// Reads what standard input has, after waiting up to timeoutMs (-1: until
// something comes or the program is resumed). False when nothing came.
bool TakeInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ResumeWakeFd(), POLLIN, 0}};
  const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  if (r <= 0) return false;  // time up, or a signal
  if (fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0) return false;
  if (fds[0].revents == 0) return false;
  // At most what the queue can take, decoded (two key bytes per byte).
  unsigned char raw[64];
  const int room = KeyRoom(gKeys.queue) / kMaxKeyBytes;
  if (room == 0) return false;
  const ssize_t got = read(STDIN_FILENO, raw, static_cast<std::size_t>(room < 64 ? room : 64));
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (got <= 0) {
    gKeys.ended = true;
    return true;
  }
  if (!FromTerminal()) {
    PushKeys(gKeys.queue, raw, static_cast<int>(got));
    return true;
  }
  for (ssize_t i = 0; i < got; ++i) {
    unsigned char out[kMaxKeyBytes];
    PushKeys(gKeys.queue, out, FeedKeyByte(gKeys.decoder, raw[i], out));
  }
  return true;
}

// An ESC at the end of what came: wait a moment for the rest of its sequence.
void CompleteSequence() {
  while (SequenceOpen(gKeys.decoder) && !gKeys.ended) {
    if (!TakeInput(kLoneEscWaitMs)) {
      unsigned char out[kMaxKeyBytes];
      PushKeys(gKeys.queue, out, EndOfPause(gKeys.decoder, out));
    }
  }
}

// Nobody sees the screen any more: the keys end, as at the end of a pipe.
void NoteLostConsole() {
  if (!ConsoleLost()) return;
  gKeys.ended = true;
  gKeys.queue.count = 0;
}

// In a window too small for the screen only ESC counts: it is kept, alone,
// and every other key is dropped.
void KeepOnlyEsc() {
  if (ScreenWaitsForSize()) KeepOnlyEscKey(gKeys.queue);
}

}  // namespace

bool KeyWaiting() {
  if (const KeySource* source = KeySourceInUse()) return source->waiting();
  ServiceResume();
  NoteLostConsole();
  if (!FromTerminal() || gKeys.ended) return false;
  if (gKeys.queue.count == 0) {
    TakeInput(0);
    CompleteSequence();
  }
  KeepOnlyEsc();
  return gKeys.queue.count > 0;
}

void WaitForKey() {
  if (const KeySource* source = KeySourceInUse()) {
    source->wait();
    return;
  }
  for (;;) {
    ServiceResume();
    KeepOnlyEsc();
    if (gKeys.queue.count > 0 || gKeys.ended) return;
    ConsoleFlush();  // everything drawn is on the screen before we wait
    NoteLostConsole();
    if (gKeys.ended) return;
    if (TakeInput(-1)) CompleteSequence();
  }
}

unsigned char ReadKey() {
  if (const KeySource* source = KeySourceInUse()) return source->read();
  WaitForKey();
  return gKeys.queue.count > 0 ? PopKey(gKeys.queue) : kEsc;
}

}  // namespace tamsek::host
