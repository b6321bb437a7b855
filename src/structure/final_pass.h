#pragma once

#include "document/job_buffers.h"
#include "text/chunk.h"

namespace tamsek {

// Expands tabs outside blocks, shows leftover alignment markers as text and
// ends every line of the page at `source`, into `page` (the two are page
// buffers of the job); returns the length of the page.
// In both forms: by chunks, each line that fits finished straight onto the
// page, and a line at a time, a byte at a time (the plain form, see
// text/chunk.h); FinalPass is the build's.
int FinalPassByChunks(JobBuffers& job, const char* source, char* page);
int FinalPassByLines(JobBuffers& job, const char* source, char* page);

inline int FinalPass(JobBuffers& job, const char* source, char* page) {
  if constexpr (kChunkedScans) {
    return FinalPassByChunks(job, source, page);
  } else {
    return FinalPassByLines(job, source, page);
  }
}

}  // namespace tamsek
