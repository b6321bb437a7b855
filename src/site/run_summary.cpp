/*
 * Counts job outcomes and prints the totals as one line, which goes to the standard error in quiet
 * mode and to the console otherwise.
 */
#include "site/run_summary.h"

#include <cstdio>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "platform/host.h"

namespace tamsek {

void RunTally::Add(JobOutcome outcome) {
  worst = WorseOf(worst, outcome);
  if (outcome == JobOutcome::kNotWritten) {
    ++failed;
    return;
  }
  // A limited job has a page too, so it counts twice: one job written, one limited and one failed
  // give written 2, limited 1, failed 1, and Jobs() is 3.
  ++written;
  if (outcome == JobOutcome::kLimited) ++limited;
}

void ShowSummary(const RunTally& tally) {
  char line[160];
  if (QuietMessages()) {
    if (tally.failed == 0 && tally.limited == 0) return;
    const int n = std::snprintf(line, sizeof line, "tamsek: %u written, %u with limits, %u failed\n", tally.written,
                                tally.limited, tally.failed);
    host::ErrorRaw(line, static_cast<std::size_t>(n));
    return;
  }
  ConsoleWrite(tally.failed > 0 ? esc::kYellow : esc::kWhite);
  // The text ends a literal, so it is NUL-terminated.
  const int n =
      std::snprintf(line, sizeof line, text::kSummary.sjis.data(), tally.written, tally.limited, tally.failed);
  ConsoleWrite(line, static_cast<std::size_t>(n));
}

}  // namespace tamsek
