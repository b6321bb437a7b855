#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Wraps every line of the text at `source` in the tags of its kind
// and adds the page head and closing line, into `page` (the two are page
// buffers of the job); returns the length of the page.
int LayoutPass(JobBuffers& job, const char* source, char* page);

}  // namespace tamsek
