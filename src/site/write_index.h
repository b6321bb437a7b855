// The index of a folder: index.htm and, where its links do not fit one
// handset page, index2.htm, index3.htm ... chained by next and back links.
#pragma once

#include <cstdint>

#include "driver/run_job.h"

namespace tamsek {

// --meta, --to and --substitute apply as to every job of the run.
struct IndexOptions {
  // Where given: a digest of the pages last written for this folder; the
  // pages are written only when theirs differs, and it is updated.
  std::uint64_t* digest = nullptr;
};

// Writes the index of `folder` (a DOS name relative to CurrentDirectory or
// a path of its own; "" for CurrentDirectory itself): every text file's
// page in the order the browser lists them, labelled with its title (the
// page's name where it has none or cannot be read). index.txt stays out,
// and where it is there its page is the folder's own index: nothing is
// written. Every page of the index must be one that may be replaced,
// or none is written. Reports as a job does (quiet mode too).
JobOutcome WriteIndex(const char* folder, const IndexOptions& options);

}  // namespace tamsek
