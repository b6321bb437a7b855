#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Expands tabs outside blocks, shows leftover alignment markers as text, ends every line.
void FinalPass(JobBuffers& job);

// The same from the page at `source` into `page` (two of the job's page
// buffers); returns the length of the page.
int FinalPass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
