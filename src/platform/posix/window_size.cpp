// The terminal window's size: the screen needs 80 columns and 24 rows.
#include <sys/ioctl.h>
#include <unistd.h>

#include "document/two_byte_char.h"
#include "platform/host.h"
#include "platform/posix/terminal_state.h"

namespace tamsek::host {

namespace {

constexpr unsigned kColumns = 80;
constexpr unsigned kRows = 24;

// Attributes reset, screen cleared, the cursor home, yellow as errors are.
constexpr char kClearHome[] = "\x1b[0m\x1b[2J\x1b[01;01H\x1b[0;1;33m";
// "画面が小さすぎます: 80x24以上にしてください  ESC:終了"
constexpr char kTooSmall[] =
    "\x89\xe6\x96\xca\x82\xaa\x8f\xac\x82\xb3\x82\xb7\x82\xac\x82\xdc\x82\xb7: "
    "80x24\x88\xc8\x8f\xe3\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2  ESC:\x8fI\x97\xb9";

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
  while (n < sizeof kTooSmall - 1) {
    const std::size_t step = IsTwoByteChar(kTooSmall + n) ? 2 : 1;
    if (n + step > width) break;
    n += step;
  }
  ConsoleOut(kClearHome, sizeof kClearHome - 1);
  ConsoleOut(kTooSmall, n);
  ConsoleFlush();
}

}  // namespace tamsek::host
