#include "document/job_buffers.h"

#include <cstring>

namespace tamsek {

namespace {
JobBuffers gJob;
}

JobBuffers& Job() { return gJob; }

void ClearJobBuffers(JobBuffers& job) { std::memset(&job, 0, sizeof job); }

}  // namespace tamsek
