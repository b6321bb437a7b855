#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// The pass stops after a line numbered above this. The test follows the
// append, so lines 0 to 1025 are kept.
inline constexpr int kInlineLineLimit = 1024;

// Cuts every line into segments and converts them: escaped text, images and
// anchors, and in the title and block lines escaped text only. The result
// replaces DocumentBuffer, unless it would outgrow the document capacity:
// then the pass ends with a message and the document stays unconverted.
void InlinePass(JobBuffers& job);

// The same from the text at `source` into `page` (two of the job's page
// buffers); returns the length of the page, or -1 when the pass ended
// early and the text at `source` stays what the next pass reads.
int InlinePass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
