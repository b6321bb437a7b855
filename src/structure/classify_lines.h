#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Gives every line of DocumentBuffer its kind letter in LineKinds and
// returns the length of each, as far as the table goes, 0 after the last
// (the inline pass walks the same lines by them); changes no text.
const LineLengthTable& ClassifyLines(JobBuffers& job);

}  // namespace tamsek
