#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Escapes plain text and turns inline segments into images and anchors.
void InlinePass(JobBuffers& job);

}  // namespace tamsek
