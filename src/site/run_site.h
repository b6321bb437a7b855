// The runs over many sources: --each, -r DIR..., --index [DIR]... and
// --watch, with the folders' indexes after the conversions and a summary.
#pragma once

#include "driver/run_job.h"

namespace tamsek {

struct SiteRun {
  bool each = false;       // each name a source
  bool recursive = false;  // each name a tree (or a source)
  bool index = false;      // each folder's index: the folders named, or those a conversion wrote in
  bool watch = false;      // stay and convert again on changes
};

// Names as the command line gives them (the host's encoding). Returns the
// worst outcome of the jobs and indexes.
JobOutcome RunSite(const SiteRun& run, int names, char** name);

}  // namespace tamsek
