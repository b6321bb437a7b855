// Console key events as the key bytes of a DOS keyboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/key_event.h"

namespace tamsek {
namespace {

std::string Bytes(WORD virtualKey, wchar_t c, bool down = true) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.uChar.UnicodeChar = c;
  unsigned char out[host::kMaxKeyEventBytes];
  const int n = host::KeyEventBytes(key, out);
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

TEST(KeyEvent, EveryKeyTheProgramKnows) {
  const struct {
    WORD virtualKey;
    wchar_t c;
    std::string bytes;
  } cases[] = {
      {VK_UP, 0, std::string("\0\x48", 2)},
      {VK_DOWN, 0, std::string("\0\x50", 2)},
      {VK_LEFT, 0, std::string("\0\x4b", 2)},
      {VK_RIGHT, 0, std::string("\0\x4d", 2)},
      {VK_HOME, 0, std::string("\0\x47", 2)},
      {VK_END, 0, std::string("\0\x4f", 2)},
      {VK_PRIOR, 0, std::string("\0\x49", 2)},
      {VK_NEXT, 0, std::string("\0\x51", 2)},
      {VK_INSERT, 0, std::string("\0\x52", 2)},
      {VK_DELETE, 0, std::string("\0\x53", 2)},
      // ESC and Enter also where the console leaves the character out.
      {VK_ESCAPE, 0x1b, "\x1b"},
      {VK_ESCAPE, 0, "\x1b"},
      {VK_RETURN, L'\r', "\r"},
      {VK_RETURN, 0, "\r"},
      {VK_BACK, 0, "\b"},
      {VK_TAB, 0, "\t"},
      {'Q', L'q', "q"},
      {'Q', L'Q', "Q"},
      // A character typed through an input method: its Shift-JIS bytes.
      {0, L'\u30a2', "\x83\x41"},
      {0, L'\uff71', "\xb1"},
      // Keys with no byte: a shift key, a character Shift-JIS lacks.
      {VK_SHIFT, 0, ""},
      {VK_F1, 0, ""},
      {0, L'\u00e9', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bytes(c.virtualKey, c.c), c.bytes) << "virtual key " << c.virtualKey << " character " << int(c.c);
  }
}

TEST(KeyEvent, ALetGoKeyIsNoKey) {
  EXPECT_EQ(Bytes(VK_DOWN, 0, false), "");
  EXPECT_EQ(Bytes('Q', L'q', false), "");
}

}  // namespace
}  // namespace tamsek
