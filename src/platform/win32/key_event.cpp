#include "platform/win32/key_event.h"

#include "platform/win32/encoding.h"

namespace tamsek::host {

namespace {

// The cursor and editing keys: 0, then the scan code a DOS keyboard gives
// (the same as Windows' own scan codes for them, but a console fed by
// another terminal does not always fill those in).
struct ExtendedKey {
  WORD virtualKey;
  unsigned char scanCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {VK_UP, 0x48},  {VK_DOWN, 0x50},  {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D},  {VK_HOME, 0x47},
    {VK_END, 0x4F}, {VK_PRIOR, 0x49}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
};

}  // namespace

int KeyEventBytes(const KEY_EVENT_RECORD& key, unsigned char* out) {
  if (!key.bKeyDown) return 0;
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.virtualKey == key.wVirtualKeyCode) {
      out[0] = 0;
      out[1] = k.scanCode;
      return 2;
    }
  }
  // These are their control bytes, also where a console leaves the
  // character out (Wine gives ESC without one).
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      out[0] = 0x1B;
      return 1;
    case VK_RETURN:
      out[0] = 0x0D;
      return 1;
    case VK_BACK:
      out[0] = 0x08;
      return 1;
    case VK_TAB:
      out[0] = 0x09;
      return 1;
    default:
      break;
  }
  const wchar_t c = key.uChar.UnicodeChar;
  if (c == 0) return 0;
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  char sjis[3];
  if (!WideToSjis(&c, 1, sjis, sizeof sjis)) return 0;
  out[0] = static_cast<unsigned char>(sjis[0]);
  if (sjis[1] == '\0') return 1;
  out[1] = static_cast<unsigned char>(sjis[1]);
  return 2;
}

}  // namespace tamsek::host
