#include "browser/select_entry.h"

#include <cstring>

#include "browser/draw_entry_row.h"
#include "browser/file_table.h"
#include "console/clear_rect.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "platform/host.h"

namespace tamsek {

BrowserState Browser;

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kEnter = 0x0D;
constexpr unsigned char kDown = 0x50;    // PC scan code, also 'P'
constexpr unsigned char kDown98 = 0x0A;  // PC-98 cursor down, also Ctrl+J
constexpr unsigned char kUp = 0x48;      // PC scan code, also 'H'
constexpr unsigned char kUp98 = 0x0B;    // PC-98 cursor up, also Ctrl+K

std::int16_t CountEntries() {
  std::int16_t n = 0;
  while (n < kFileTableEntries && FileTable[n].name[0] != '\0') ++n;
  return n;
}

// The same directory may have lost or gained entries behind our back (another
// program at work in it): keep the highlight on a used entry.
void FollowCount() {
  const std::int16_t count = CountEntries();
  if (count == Browser.entryCount) return;
  Browser.entryCount = count;
  const int last = count - 1;
  if (Browser.firstShown + Browser.cursorRow <= last) return;
  if (last < Browser.firstShown)
    Browser.firstShown = static_cast<std::int16_t>(last > kWindowRows - 1 ? last - (kWindowRows - 1) : 0);
  Browser.cursorRow = static_cast<std::int16_t>(last < 0 ? 0 : last - Browser.firstShown);
}

void DiscardWaitingKeys() {
  while (host::KeyWaiting()) host::ReadKey();
}

void MoveUp() {
  if (Browser.cursorRow > 0) {
    --Browser.cursorRow;
  } else if (Browser.firstShown > 0) {
    --Browser.firstShown;
  }
}

void MoveDown() {
  if (Browser.firstShown + Browser.cursorRow >= Browser.entryCount - 1) return;
  if (Browser.cursorRow < kWindowRows - 1) {
    ++Browser.cursorRow;
  } else {
    ++Browser.firstShown;
  }
}

}  // namespace

void DrawListWindow() {
  const int selected = Browser.firstShown + Browser.cursorRow;
  for (int i = Browser.firstShown; i < Browser.firstShown + kWindowRows; ++i) DrawEntryRow(i, i == selected ? 1 : 0);
}

int SelectEntry() {
  Locate(0, kWindowTop);
  if (std::strcmp(CurrentDirectory, Browser.browsedDirectory) != 0) {
    std::memcpy(Browser.browsedDirectory, CurrentDirectory, sizeof Browser.browsedDirectory);
    Browser.entryCount = CountEntries();
    Browser.cursorRow = 0;
    Browser.firstShown = 0;
  } else {
    FollowCount();
  }
  if (Browser.entryCount == 0) {
    ConsoleWrite(esc::kYellow);
    ConsoleWrite("\xcc\xa7\xb2\xd9\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1");  // ﾌｧｲﾙがありません
    return -1;
  }

  DrawListWindow();
  DiscardWaitingKeys();  // typed while a job ran
  bool firstKey = true;
  for (;;) {
    host::WaitForKey();
    if (firstKey) {
      ClearRect(0, 16, 79, 23);  // the report of the last job
      firstKey = false;
    }
    unsigned char key = host::ReadKey();
    if (key == 0) key = host::ReadKey();  // a PC key: judged by its scan code

    switch (key) {
      case kEsc:
      case 'q':
      case 'Q':
        return -1;
      case kEnter:
        return Browser.firstShown + Browser.cursorRow;
      case kDown:
      case kDown98:
        MoveDown();
        break;
      case kUp:
      case kUp98:
        MoveUp();
        break;
      default:
        break;
    }
    Locate(0, kWindowTop);
    DrawListWindow();
    DiscardWaitingKeys();
  }
}

}  // namespace tamsek
