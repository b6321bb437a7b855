// Full-screen use of the console: keys one at a time while the browser
// runs, and the console given back as it was found on every way out. The
// console's own handler thread (Ctrl+C, Ctrl+Break, a closed window) only
// gives the modes back and writes fixed bytes; all else happens in the main
// flow.
#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/win32/console_modes.h"
#include "platform/win32/console_screen.h"
#include "platform/win32/window_size.h"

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

char gKept[2048];
std::size_t gKeptLen = 0;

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
    ResetConsoleLook();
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

bool TakeConsoleOutput(DWORD which) {
  AcquireSRWLockExclusive(&gLock);
  const bool taken = Take(gOutput, which, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0);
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
  gKeptLen = 0;
  EnterFullScreen();  // what came before stays on the shell's screen
  TakeConsoleInput();
  AcquireSRWLockExclusive(&gLock);
  gActive = true;
  ReleaseSRWLockExclusive(&gLock);
  LookAtSizeFirst();
}

void EndScreen() {
  if (!gActive) return;
  ConsoleFlush();
  AcquireSRWLockExclusive(&gLock);
  gActive = false;
  // Keys typed at the browser are not for the shell.
  if (gInput.taken) FlushConsoleInputBuffer(gInput.handle);
  GiveBack(gInput);
  const bool output = gOutput.taken;
  ReleaseSRWLockExclusive(&gLock);
  LeaveFullScreen();
  if (output && gKeptLen > 0) {
    ConsoleOut(gKept, gKeptLen);
    if (gKept[gKeptLen - 1] != '\n') ConsoleOut("\n", 1);
    LeaveFullScreen();  // the message's colours do not stay either
  }
}

void KeepAfterScreen(const char* bytes, std::size_t n) {
  gKeptLen = n <= sizeof gKept ? n : 0;                   // never half a character or sequence
  if (gKeptLen > 0) std::memcpy(gKept, bytes, gKeptLen);  // nothing kept: bytes may be null
}

}  // namespace tamsek::host
