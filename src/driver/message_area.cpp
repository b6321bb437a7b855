#include "driver/message_area.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/locate.h"
#include "platform/host.h"

namespace tamsek {

namespace {

constexpr std::int16_t kMessageRow = 17;

struct MessageRecord {
  char text[1024];
  std::size_t used;
  bool cut;  // more came than the record holds
  ConsoleSinkFn next;
};

MessageRecord Record;

void RecordAndWrite(const char* bytes, std::size_t n) {
  const std::size_t room = sizeof Record.text - Record.used;
  if (n > room) Record.cut = true;
  const std::size_t take = n < room ? n : room;
  std::memcpy(Record.text + Record.used, bytes, take);
  Record.used += take;
  if (Record.next != nullptr) {
    Record.next(bytes, n);
  } else {
    host::ConsoleOut(bytes, n);
  }
}

// A cut record ends at its last whole line, never inside a character.
std::size_t WholeLength() {
  std::size_t used = Record.used;
  if (Record.cut) {
    while (used > 0 && Record.text[used - 1] != '\n') --used;
  }
  return used;
}

}  // namespace

void BeginMessage() {
  Locate(0, kMessageRow);
  ForgetMessage();
  Record.next = SetConsoleSink(RecordAndWrite);
}

// Kept from the end of every message, so that also a signal that ends the
// program finds it.
void EndMessage() {
  SetConsoleSink(Record.next);
  KeepMessageAfterScreen({});
}

void DrawMessageAgain() {
  if (Record.used == 0) return;
  Locate(0, kMessageRow);
  ConsoleWrite(Record.text, WholeLength());
}

void ForgetMessage() {
  Record.used = 0;
  Record.cut = false;
  host::KeepAfterScreen(nullptr, 0);
}

void KeepMessageAfterScreen(std::string_view last) {
  char kept[sizeof Record.text + 256];
  std::size_t used = WholeLength();
  std::memcpy(kept, Record.text, used);
  if (used > 0 && kept[used - 1] != '\n') kept[used++] = '\n';  // each message on its own line
  if (last.size() > sizeof kept - used) last = {};
  if (!last.empty()) std::memcpy(kept + used, last.data(), last.size());
  host::KeepAfterScreen(kept, used + last.size());
}

}  // namespace tamsek
