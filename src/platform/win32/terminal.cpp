// Full-screen use of the console: keys one at a time while the browser
// runs, and the console given back as it was found on every way out. The
// console's own handler thread (Ctrl+C, Ctrl+Break, a closed window) only
// gives the modes back and writes fixed bytes; all else happens in the main
// flow.
#include <windows.h>

#include "platform/host.h"
#include "platform/win32/console_modes.h"

namespace tamsek::host {

namespace {

struct SavedMode {
  bool taken = false;
  HANDLE handle = nullptr;
  DWORD mode = 0;
};

SRWLOCK gLock = SRWLOCK_INIT;
SavedMode gOutput;
SavedMode gInput;
bool gActive = false;
bool gHandlerInstalled = false;

// Attributes reset and the cursor shown, as the shell expects it.
constexpr wchar_t kPlainCursor[] = L"\x1b[0m\x1b[?25h";
// Where the program itself leaves the cursor when it ends: column 0, row 17.
constexpr wchar_t kEndPosition[] = L"\x1b[18;01H";

void WriteFixed(const wchar_t* text, DWORD n) {
  DWORD written = 0;
  if (gOutput.taken) WriteConsoleW(gOutput.handle, text, n, &written, nullptr);
}

bool Take(SavedMode& saved, DWORD std, DWORD set, DWORD clear) {
  if (saved.taken) return true;
  const HANDLE h = GetStdHandle(std);
  DWORD mode = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return false;
  const DWORD wanted = (mode | set) & ~clear;
  if (wanted != mode && !SetConsoleMode(h, wanted)) return false;
  saved.handle = h;
  saved.mode = mode;
  saved.taken = true;
  return true;
}

void GiveBack(SavedMode& saved) {
  if (saved.taken) SetConsoleMode(saved.handle, saved.mode);
  saved.taken = false;
}

BOOL WINAPI OnConsoleEnd(DWORD) {
  AcquireSRWLockExclusive(&gLock);
  if (gActive) {
    gActive = false;
    WriteFixed(kEndPosition, sizeof kEndPosition / sizeof kEndPosition[0] - 1);
    WriteFixed(kPlainCursor, sizeof kPlainCursor / sizeof kPlainCursor[0] - 1);
  }
  GiveBack(gInput);
  GiveBack(gOutput);
  ReleaseSRWLockExclusive(&gLock);
  return FALSE;  // the program ends as it would have
}

void InstallHandler() {
  if (!gHandlerInstalled) gHandlerInstalled = SetConsoleCtrlHandler(OnConsoleEnd, TRUE) != 0;
}

}  // namespace

bool TakeConsoleOutput() {
  AcquireSRWLockExclusive(&gLock);
  const bool taken = Take(gOutput, STD_OUTPUT_HANDLE, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0);
  ReleaseSRWLockExclusive(&gLock);
  if (taken) InstallHandler();
  return taken;
}

bool TakeConsoleInput() {
  AcquireSRWLockExclusive(&gLock);
  const bool taken = Take(gInput, STD_INPUT_HANDLE, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT,
                          ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  ReleaseSRWLockExclusive(&gLock);
  if (taken) InstallHandler();
  return taken;
}

void RestoreConsoleModes() {
  AcquireSRWLockExclusive(&gLock);
  GiveBack(gInput);
  GiveBack(gOutput);
  ReleaseSRWLockExclusive(&gLock);
}

void BeginScreen() {
  if (gActive) return;
  ConsoleFlush();  // sets the output up as well
  TakeConsoleInput();
  AcquireSRWLockExclusive(&gLock);
  gActive = true;
  ReleaseSRWLockExclusive(&gLock);
}

void EndScreen() {
  if (!gActive) return;
  ConsoleFlush();
  AcquireSRWLockExclusive(&gLock);
  gActive = false;
  WriteFixed(kPlainCursor, sizeof kPlainCursor / sizeof kPlainCursor[0] - 1);
  // Keys typed at the browser are not for the shell.
  if (gInput.taken) FlushConsoleInputBuffer(gInput.handle);
  GiveBack(gInput);
  ReleaseSRWLockExclusive(&gLock);
}

// A console program is never suspended and resumed: nothing to redraw for.
void SetRedraw(void (*)()) {}

// The browser draws on the console's one screen buffer, which stays as it
// was left: nothing was hidden that must be shown again.
void KeepAfterScreen(const char*, std::size_t) {}

}  // namespace tamsek::host
