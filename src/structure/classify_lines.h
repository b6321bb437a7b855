#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Gives every line of DocumentBuffer its kind letter in LineKinds and, as
// far as the table goes, its length in LineLengths, 0 after the last;
// changes no text.
void ClassifyLines(JobBuffers& job);

}  // namespace tamsek
