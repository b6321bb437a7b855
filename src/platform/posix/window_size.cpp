// The terminal window's size: the screen needs 80 columns and 24 rows.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/console_out.h"
#include "platform/posix/terminal_state.h"
#include "platform/too_small_window.h"

namespace tamsek::host {

namespace {

bool Size(winsize& ws) { return ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0; }

}  // namespace

bool WindowTooSmall() {
  winsize ws{};
  return Size(ws) && TooSmallForScreen(ws.ws_col, ws.ws_row);
}

void ShowWindowTooSmall() {
  winsize ws{};
  DropScreenOutput(false);
  if (Size(ws)) ShowTooSmallNotice(ws.ws_col);
  DropScreenOutput(true);
}

}  // namespace tamsek::host
