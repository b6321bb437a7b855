#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// The pass stops after a line numbered above the highest line of the
// limits. The test follows the append, so lines 0 to 1025 are kept.

// Cuts every line of the text at `source` into segments and converts them
// into `page` (the two are page buffers of the job): escaped text, images
// and anchors, and in the title and block lines escaped text only. Returns
// the length of the page. When it would outgrow the document capacity, the
// pass ends with a message and the page is the text at `source` with only
// its brackets escaped (an alignment marker at the end of a line stays): no
// images, no anchors, but no tag of the source either.
// `source` is DocumentBuffer after the line classification, and `lengths`
// what the classification returned for it (a 0 entry is found again).
int InlinePass(JobBuffers& job, const LineLengthTable& lengths, const char* source, char* page);

}  // namespace tamsek
