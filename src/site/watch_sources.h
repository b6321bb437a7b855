// --watch: the run's conversions, and then each again whenever its source
// changes, until the program is told to end.
#pragma once

#include "site/run_site.h"

namespace tamsek {

// How long changes must have stopped before they are converted: an
// editor's save by rename, or a tool writing many files, is one change.
inline constexpr int kSettleMilliseconds = 150;

// Watches what the names say: with -r each a tree, otherwise a folder (its
// text files, new ones too) or one source. Every source is converted once,
// then again when it changes; a source that goes away keeps its page, and
// the run says so. With --index a folder's index is written again when a
// title or the list of its sources changed. Returns the worst outcome of
// each source's last conversion (and of the indexes).
JobOutcome WatchSources(const SiteRun& run, int names, char** name);

}  // namespace tamsek
