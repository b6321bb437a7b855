#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Expands tabs outside blocks, shows leftover alignment markers as text, ends every line.
void FinalPass(JobBuffers& job);

}  // namespace tamsek
