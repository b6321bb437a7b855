#include "browser/select_entry.h"

#include <cstring>

#include "browser/draw_entry_row.h"
#include "browser/draw_long_name_row.h"
#include "browser/file_table.h"
#include "browser/parent_directory.h"
#include "console/clear_rect.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "console/texts.h"
#include "platform/host.h"
#include "text/two_byte_char.h"

namespace tamsek {

BrowserState Browser;

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kEnter = 0x0D;
constexpr unsigned char kDown = 0x50;       // PC scan code, also 'P'
constexpr unsigned char kDown98 = 0x0A;     // PC-98 cursor down, also Ctrl+J
constexpr unsigned char kUp = 0x48;         // PC scan code, also 'H'
constexpr unsigned char kUp98 = 0x0B;       // PC-98 cursor up, also Ctrl+K
constexpr unsigned char kLeft = 0x4B;       // PC scan code; a plain 'K' stays a letter
constexpr unsigned char kBackspace = 0x08;  // also PC-98 cursor left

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

// The entry of the directory just left, when CurrentDirectory lies above
// `left`: the name that follows it there, or failing that (the working
// directory as the host spells it, not as the list names it) the entry that
// is the same directory. -1 when there is none.
int EntryLeft(const char* left) {
  const std::size_t dirLen = std::strlen(CurrentDirectory);
  if (std::strncmp(left, CurrentDirectory, dirLen) != 0 || left[dirLen] != '\\') return -1;
  const char* name = left + dirLen + 1;
  std::size_t nameLen = 0;
  while (name[nameLen] != '\0' && name[nameLen] != '\\') nameLen += IsTwoByteChar(name + nameLen) ? 2 : 1;
  if (nameLen == 0) return -1;

  // A listed name fits the table's field; a longer one (the host's own
  // spelling, such as a working directory of many letters) is a long name
  // listed under its alias, which only the host can match.
  for (int i = 0; nameLen < kNameRoom && i < Browser.entryCount; ++i) {
    const FileEntry& entry = FileTable[i];
    if (!IsTextEntry(entry) && std::strncmp(entry.name, name, nameLen) == 0 && entry.name[nameLen] == '\0') return i;
  }
  char leftPath[kPathRoom];
  std::memcpy(leftPath, left, dirLen + 1 + nameLen);
  leftPath[dirLen + 1 + nameLen] = '\0';
  for (int i = 0; i < Browser.entryCount; ++i) {
    const FileEntry& entry = FileTable[i];
    char path[kPathRoom];
    if (IsTextEntry(entry) || std::strcmp(entry.name, text::kParentName.sjis.data()) == 0 ||
        !ComposePath(entry.name, path))
      continue;
    if (host::SameFile(path, leftPath)) return i;
  }
  return -1;
}

// The highlight on `index`, the window scrolled as little as showing it needs.
void ShowEntry(int index) {
  Browser.firstShown = static_cast<std::int16_t>(index < kWindowRows ? 0 : index - (kWindowRows - 1));
  Browser.cursorRow = static_cast<std::int16_t>(index - Browser.firstShown);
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
  DrawLongNameRow(selected);
}

int SelectEntry() {
  Locate(0, kWindowTop);
  if (std::strcmp(CurrentDirectory, Browser.browsedDirectory) != 0) {
    Browser.entryCount = CountEntries();
    Browser.cursorRow = 0;
    Browser.firstShown = 0;
    const int left = EntryLeft(Browser.browsedDirectory);
    if (left >= 0) ShowEntry(left);
    std::memcpy(Browser.browsedDirectory, CurrentDirectory, sizeof Browser.browsedDirectory);
  } else {
    FollowCount();
  }
  if (Browser.entryCount == 0) {
    ConsoleWrite(esc::kYellow);
    ConsoleWrite(text::kNoFiles.sjis);
    return kSelectQuit;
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
    const bool pcKey = key == 0;
    if (pcKey) key = host::ReadKey();  // a PC key: judged by its scan code

    switch (key) {
      case kEsc:
      case 'q':
      case 'Q':
        return kSelectQuit;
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
      case kLeft:
      case kBackspace:
        if ((key == kBackspace || pcKey) && !AtDriveRoot(CurrentDirectory)) return kSelectParent;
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
