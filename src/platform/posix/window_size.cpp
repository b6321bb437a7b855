// The terminal window's size: the screen needs 80 columns and 24 rows.
#include <sys/ioctl.h>
#include <unistd.h>

#include <string_view>

#include "console/texts.h"
#include "document/two_byte_char.h"
#include "platform/host.h"
#include "platform/posix/terminal_state.h"

namespace tamsek::host {

namespace {

constexpr unsigned kColumns = 80;
constexpr unsigned kRows = 24;

// Attributes reset, screen cleared, the cursor home, yellow as errors are.
constexpr char kClearHome[] = "\x1b[0m\x1b[2J\x1b[01;01H\x1b[0;1;33m";
bool Size(winsize& ws) { return ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0; }

}  // namespace

bool WindowTooSmall() {
  winsize ws{};
  return Size(ws) && (ws.ws_col < kColumns || ws.ws_row < kRows);
}

void ShowWindowTooSmall() {
  winsize ws{};
  if (!Size(ws)) return;
  // One line, cut to the width (a column per byte), never inside a
  // two-byte character, and short of the last column so it cannot wrap.
  const std::size_t width = ws.ws_col - 1u;
  std::size_t n = 0;
  const std::string_view tooSmall = tamsek::text::kWindowTooSmall.sjis;
  while (n < tooSmall.size()) {
    const std::size_t step = IsTwoByteChar(tooSmall.data() + n) ? 2 : 1;
    if (n + step > width) break;
    n += step;
  }
  ConsoleOut(kClearHome, sizeof kClearHome - 1);
  ConsoleOut(tooSmall.data(), n);
  ConsoleFlush();
}

}  // namespace tamsek::host
