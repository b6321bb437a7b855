#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Copies the line that starts at `position` in DocumentBuffer into
// LineBuffer, NUL-terminated, and returns the bytes it took (newline
// included); 0 at the NUL that ends the document. A line of 1024 bytes or
// more before its newline comes out in pieces, with a message for each cut.
int ExtractLine(JobBuffers& job, int position);

}  // namespace tamsek
