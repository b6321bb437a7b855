#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Wraps every line in the block tags of its kind and adds the page head and closing line.
void LayoutPass(JobBuffers& job);

}  // namespace tamsek
