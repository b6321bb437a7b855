#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// The pass stops after a line numbered above this. The test follows the
// append, so lines 0 to 1025 are kept.
inline constexpr int kInlineLineLimit = 1024;

// Cuts every line of the text at `source` into segments and converts them
// into `page` (the two are page buffers of the job): escaped text, images
// and anchors, and in the title and block lines escaped text only. Returns
// the length of the page, or -1 when it would outgrow the document
// capacity: then the pass ends with a message and the text at `source`
// stays what the next pass reads.
int InlinePass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
