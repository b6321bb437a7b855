#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Gives every line of DocumentBuffer its kind letter in LineKinds; changes no text.
void ClassifyLines(JobBuffers& job);

}  // namespace tamsek
