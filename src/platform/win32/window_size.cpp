/*
 * Fits the screen to the console window. NoteResize only sets a flag; ServiceResize later measures
 * the window, then either calls the function given to SetRedraw or shows the notice and has
 * further output dropped. LookAtSizeFirst makes the same check without waiting for a resize.
 */
#include "platform/win32/window_size.h"

#include <windows.h>

#include "platform/host.h"
#include "platform/too_small_window.h"
#include "platform/win32/console_screen.h"

namespace tamsek::host {

namespace {

void (*gRedraw)() = nullptr;
bool gResized = false;
bool gWaitsForSize = false;

// The window's columns and rows, or false when standard output is no console.
bool Size(int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
  // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return columns > 0 && rows > 0;
}

}  // namespace

void SetRedraw(void (*redraw)()) { gRedraw = redraw; }

void NoteResize() { gResized = true; }

void ServiceResize() {
  if (!gResized) return;
  // Cleared before the drawing, so a resize noted meanwhile is kept for the next call.
  gResized = false;
  int columns = 0;
  int rows = 0;
  if (!Size(columns, rows)) return;
  gWaitsForSize = TooSmallForScreen(columns, rows);
  // Dropping ends first, or the notice or redraw would be lost too.
  DropScreenOutput(false);
  if (gWaitsForSize) {
    ShowTooSmallNotice(columns);
    DropScreenOutput(true);
  } else if (gRedraw != nullptr) {
    gRedraw();
  }
}

void LookAtSizeFirst() {
  int columns = 0;
  int rows = 0;
  gWaitsForSize = Size(columns, rows) && TooSmallForScreen(columns, rows);
  if (!gWaitsForSize) return;
  ShowTooSmallNotice(columns);
  DropScreenOutput(true);
}

bool ScreenWaitsForSize() { return gWaitsForSize; }

}  // namespace tamsek::host
