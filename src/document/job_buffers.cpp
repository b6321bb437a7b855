#include "document/job_buffers.h"

#include <cstring>

#ifdef TAMSEK_GUARDED_BUFFERS
#include <sanitizer/asan_interface.h>

#include <initializer_list>
#endif

namespace tamsek {

namespace {
// Static storage, all zero when the program starts. Aligned to a memory
// page, so a text of n bytes in a page buffer takes as few memory pages as
// it can.
alignas(kMemoryPage) JobBuffers gJob;
bool gUsed = false;  // whether anything may have written it since
JobLimits gLimits;

#ifdef TAMSEK_GUARDED_BUFFERS
bool PoisonGuards() {
  for (char* guard : {gJob.guard0, gJob.guard1, gJob.guard2, gJob.guard3, gJob.guard4, gJob.guard5, gJob.guard6}) {
    ASAN_POISON_MEMORY_REGION(guard, sizeof gJob.guard0);
  }
  return true;
}
[[maybe_unused]] const bool gGuarded = PoisonGuards();
#endif
}  // namespace

const JobLimits& Limits() { return gLimits; }

void UseLargeLimits(bool large) {
  gLimits = large ? JobLimits{kLargeSourceLimit, kLargeDocumentCapacity, kLargeHighestLine} : JobLimits{};
}

JobBuffers& Job() {
  gUsed = true;
  return gJob;
}

bool JobBuffersUntouched() { return !gUsed; }

// Buffer by buffer, so the guards between them stay untouched.
void ClearJobBuffers(JobBuffers& job) {
  std::memset(job.DocumentBuffer, 0, sizeof job.DocumentBuffer);
  std::memset(job.WorkBuffer, 0, sizeof job.WorkBuffer);
  std::memset(job.LineBuffer, 0, sizeof job.LineBuffer);
  std::memset(job.LineOutBuffer, 0, sizeof job.LineOutBuffer);
  std::memset(job.TokenBuffer, 0, sizeof job.TokenBuffer);
  std::memset(job.LineKinds, 0, sizeof job.LineKinds);
  std::memset(job.LineLengths, 0, sizeof job.LineLengths);
}

JobExtent ExtentOf(int inDocument, int inWork, int lines) {
  const auto atMost = [](int n, int room) { return n < room ? n : room; };
  return {atMost(inDocument + kLineOutRoom, kPageRoom), atMost(inWork + kLineOutRoom, kPageRoom),
          atMost(lines + 3, kLineKindsRoom)};
}

void ClearJobBuffers(JobBuffers& job, const JobExtent& used) {
  std::memset(job.DocumentBuffer, 0, static_cast<std::size_t>(used.documentBytes));
  std::memset(job.WorkBuffer, 0, static_cast<std::size_t>(used.workBytes));
  std::memset(job.LineBuffer, 0, sizeof job.LineBuffer);
  std::memset(job.LineOutBuffer, 0, sizeof job.LineOutBuffer);
  std::memset(job.TokenBuffer, 0, sizeof job.TokenBuffer);
  std::memset(job.LineKinds, 0, static_cast<std::size_t>(used.kindsBytes));
}

}  // namespace tamsek
