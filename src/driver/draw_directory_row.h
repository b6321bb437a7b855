#pragma once

namespace tamsek {

// Row 12: CurrentDirectory in white on cyan, padded to the 80 columns of
// the row. A path longer than the row is cut at its start, where "..."
// marks the cut: it never runs onto the rows below it.
void DrawDirectoryRow();

}  // namespace tamsek
