#pragma once

namespace tamsek {

// The row under the directory row: the whole name of FileTable[index] when
// the list shows it under an alias (newsle~1.txt is newsletter.txt), as
// much of it as the row holds, never half a character; blank for an entry
// whose name is its own. Leaves the cursor at the end of that row.
void DrawLongNameRow(int index);

}  // namespace tamsek
