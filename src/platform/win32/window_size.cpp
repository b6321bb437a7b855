#include "platform/win32/window_size.h"

#include <windows.h>

#include <string_view>

#include "console/texts.h"
#include "document/two_byte_char.h"
#include "platform/host.h"

namespace tamsek::host {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 24;

// Attributes reset, screen cleared, the cursor home, yellow as errors are.
constexpr char kClearHome[] = "\x1b[0m\x1b[2J\x1b[01;01H\x1b[0;1;33m";

void (*gRedraw)() = nullptr;
bool gResized = false;
bool gWaitsForSize = false;

// The window's columns and rows, or false when standard output is no console.
bool Size(int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return columns > 0 && rows > 0;
}

// One line, cut to the width (a column per byte), never inside a two-byte
// character, and short of the last column so it cannot wrap.
void ShowWindowTooSmall(int columns) {
  const std::size_t width = static_cast<std::size_t>(columns - 1);
  const std::string_view tooSmall = tamsek::text::kWindowTooSmall.sjis;
  std::size_t n = 0;
  while (n < tooSmall.size()) {
    const std::size_t step = IsTwoByteChar(tooSmall.data() + n) ? 2 : 1;
    if (n + step > width) break;
    n += step;
  }
  ConsoleOut(kClearHome, sizeof kClearHome - 1);
  ConsoleOut(tooSmall.data(), n);
  ConsoleFlush();
}

}  // namespace

void SetRedraw(void (*redraw)()) { gRedraw = redraw; }

void NoteResize() { gResized = true; }

void ServiceResize() {
  if (!gResized) return;
  gResized = false;
  int columns = 0;
  int rows = 0;
  if (!Size(columns, rows)) return;
  gWaitsForSize = columns < kColumns || rows < kRows;
  if (gWaitsForSize) {
    ShowWindowTooSmall(columns);
  } else if (gRedraw != nullptr) {
    gRedraw();
  }
}

bool ScreenWaitsForSize() { return gWaitsForSize; }

}  // namespace tamsek::host
