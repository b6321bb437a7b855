// The count of a run's jobs and the one line that sums them up.
#pragma once

#include "driver/run_job.h"

namespace tamsek {

struct RunTally {
  unsigned written = 0;  // pages written, those with limit messages among them
  unsigned limited = 0;
  unsigned failed = 0;  // no page: the job failed, or the source was skipped
  JobOutcome worst = JobOutcome::kWritten;

  void Add(JobOutcome outcome);
  unsigned Jobs() const { return written + failed; }
};

// The summary: on the console in white (yellow when something failed),
// or in quiet mode, only when something failed or met a limit,
// "tamsek: 12 written, 1 with limits, 1 failed" on the standard error.
void ShowSummary(const RunTally& tally);

}  // namespace tamsek
