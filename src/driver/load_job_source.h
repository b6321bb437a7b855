// The source of a job loaded and made Shift-JIS for the passes, in the
// encoding the run was told or, with --from=auto, the one its bytes tell.
#pragma once

#include "document/job_buffers.h"
#include "driver/options.h"

namespace tamsek {

struct SourceOptions {
  SourceEncoding from = SourceEncoding::kShiftJis;
  Substitution substitute = Substitution::kNone;
  bool warnIfUtf8 = false;  // a Shift-JIS source that looks like UTF-8 is warned of
  // The browser's jobs: the warning after the report on its screen (else at
  // once on stderr), two substitutions shown and the rest counted.
  bool onScreen = false;
};

struct SourceLoad {
  bool warnAfterReport = false;  // a source to be warned of on the screen
  int extent = 0;                // how far into DocumentBuffer loading and converting wrote
};

// The source's length in DocumentBuffer, or -1 after its message.
int LoadJobSource(JobBuffers& job, const char* inputName, const SourceOptions& options, SourceLoad& load);

// The browser's warning after the report.
void ShowUtf8Warning();

}  // namespace tamsek
