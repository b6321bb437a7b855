// After a failed job of a run over many sources, on the console: which
// source it was, since the job's own message does not say
// ("memo.txt は変換しませんでした"). Nothing in quiet mode, whose lines
// name the source already.
#pragma once

#include "driver/run_job.h"

namespace tamsek {

// `source` is a DOS name; a job that wrote its page says nothing here.
void TellNotConverted(const char* source, JobOutcome outcome);

}  // namespace tamsek
