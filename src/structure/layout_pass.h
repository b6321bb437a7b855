#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Wraps every line in the block tags of its kind and adds the page head and closing line.
void LayoutPass(JobBuffers& job);

// The same from the text at `source` into `page` (two of the job's page
// buffers); returns the length of the page.
int LayoutPass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
