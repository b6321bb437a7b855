/*
 * Finds the wide form of an argument by comparing pointers, not text, so a copy of an argument's
 * text is not found. KeepArguments pairs main's argv with the parsed command line; names made
 * later are searched after those.
 */
#include "platform/win32/arguments.h"

#include <windows.h>
// (shellapi.h needs windows.h before it)
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

namespace tamsek::host {

namespace {

int gCount = 0;
char** gNarrow = nullptr;
wchar_t** gWide = nullptr;
int gMadeCount = 0;
char* const* gMadeNarrow = nullptr;
const wchar_t* const* gMadeWide = nullptr;

}  // namespace

void KeepArguments(int argc, char** argv) {
  int wideCount = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide == nullptr) return;
  // Parsed another way (a quoting the two read differently): the ANSI form
  // it is.
  if (wideCount != argc) {
    LocalFree(wide);
    return;
  }
  gNarrow = static_cast<char**>(std::malloc(sizeof(char*) * static_cast<std::size_t>(argc)));
  if (gNarrow == nullptr) {
    LocalFree(wide);
    return;
  }
  // The pointers are copied, so each keeps its place here when argv is reordered.
  std::memcpy(gNarrow, argv, sizeof(char*) * static_cast<std::size_t>(argc));
  gWide = wide;
  // Set only on success: after an early return it is still 0 and ArgumentPlace gives -1.
  gCount = argc;
}

const wchar_t* WideArgument(const char* arg) {
  const int place = ArgumentPlace(arg);
  if (place >= 0) return gWide[place];
  for (int i = 0; i < gMadeCount; ++i) {
    if (gMadeNarrow[i] == arg) return gMadeWide[i];
  }
  return nullptr;
}

int ArgumentPlace(const char* arg) {
  for (int i = 0; i < gCount; ++i) {
    if (gNarrow[i] == arg) return i;
  }
  return -1;
}

// Keeps the two arrays by pointer, so they must stay valid until the next call.
void KeepMadeArguments(char* const* narrow, const wchar_t* const* wide, int count) {
  gMadeNarrow = narrow;
  gMadeWide = wide;
  gMadeCount = count;
}

}  // namespace tamsek::host
