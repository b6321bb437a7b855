#include "document/job_buffers.h"

#include <cstring>

namespace tamsek {

namespace {
JobBuffers gJob;      // static storage: all zero when the program starts
bool gUsed = false;   // whether anything may have written it since
}  // namespace

JobBuffers& Job() {
  gUsed = true;
  return gJob;
}

bool JobBuffersUntouched() { return !gUsed; }

void ClearJobBuffers(JobBuffers& job) { std::memset(&job, 0, sizeof job); }

}  // namespace tamsek
