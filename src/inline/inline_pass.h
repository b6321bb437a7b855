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

}  // namespace tamsek
