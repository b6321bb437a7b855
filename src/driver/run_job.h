#pragma once

#include "driver/options.h"

namespace tamsek {

// How a job ended: the page written whole, written after a limit message
// (a line cut, lines or text lost, a segment dropped), or not written.
enum class JobOutcome { kWritten, kLimited, kNotWritten };

inline bool PageWritten(JobOutcome outcome) { return outcome != JobOutcome::kNotWritten; }

// The exit status of a command-line run that ended so: 0, 2 or 1.
int ExitStatusOf(JobOutcome outcome);
// The worse of two outcomes, for a run of several jobs.
JobOutcome WorseOf(JobOutcome a, JobOutcome b);

// What every job of the run does besides the conversion.
struct JobOptions {
  bool meta = false;                                // --meta
  SourceEncoding from = SourceEncoding::kShiftJis;  // --from
  PageEncoding to = PageEncoding::kShiftJis;        // --to
  Substitution substitute = Substitution::kNone;    // --substitute
  bool warnIfUtf8 = false;                          // a Shift-JIS source that looks like UTF-8 gets a warning
  bool onScreen = false;                            // the browser's jobs (load_job_source.h)
};
void SetJobOptions(const JobOptions& options);
const JobOptions& CurrentJobOptions();

// One conversion job: load the source, run the four passes, write the page,
// show the report. Everything is told on the console (or, in quiet mode,
// failures and limits on the standard error). The name "-" is the standard
// input or output.
JobOutcome RunJob(const char* inputName, const char* outputName);

// The title the page of `inputName` takes: its first line loaded and
// converted as a job converts it, without a word on the console. Its length
// (at most room - 1, with a terminator after it), or -1 when the source
// cannot be loaded or its first line is too long to become a title.
int ConvertTitle(const char* inputName, char* out, int room);

}  // namespace tamsek
