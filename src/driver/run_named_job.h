#pragma once

#include "driver/run_job.h"

namespace tamsek {

// One job on names as the command line gives them (the host's encoding):
// the page is `output`, or with nullptr the source's name cut at its last
// '.' and ".htm", and a source read from the standard input writes its
// page there. A name that does not fit its area acts as a file that
// cannot be opened.
JobOutcome RunNamedJob(const char* input, const char* output);

}  // namespace tamsek
