#pragma once

#include <cstdint>

#include "document/current_directory.h"

namespace tamsek {

// Where the highlight stands; kept while CurrentDirectory stays the same.
struct BrowserState {
  std::int16_t entryCount;  // used entries of FileTable
  std::int16_t cursorRow;   // window row of the highlight, 0-9
  std::int16_t firstShown;  // entry on window row 0
  char browsedDirectory[kPathRoom];
};

extern BrowserState Browser;

inline constexpr int kWindowRows = 10;
inline constexpr int kWindowTop = 2;

// What SelectEntry returns besides an entry's index.
inline constexpr int kSelectQuit = -1;    // ESC, q, Q, or an empty list
inline constexpr int kSelectParent = -2;  // Left or Backspace, below a drive's root

// Shows FileTable in the list window and lets the user move the highlight.
// Returns the entry chosen with Enter, kSelectQuit or kSelectParent. Coming
// up from a directory, the highlight starts on that directory's entry.
int SelectEntry();

// The ten rows of the window as they stand (also after the screen was lost),
// and the highlighted entry's long name under the directory row.
void DrawListWindow();

}  // namespace tamsek
