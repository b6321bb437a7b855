#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Expands tabs outside blocks, shows leftover alignment markers as text and
// ends every line of the page at `source`, into `page` (the two are page
// buffers of the job); returns the length of the page.
int FinalPass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
