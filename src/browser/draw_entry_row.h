#pragma once

namespace tamsek {

// One list row for FileTable[index] at the cursor: page mark, name, date,
// time, preview; 79 columns and a line feed. The selected entry's name
// stands on the cyan bar.
void DrawEntryRow(int index, int selected);

}  // namespace tamsek
