#include "driver/run_named_job.h"

#include "console/job_messages.h"
#include "document/current_directory.h"
#include "driver/job_names.h"
#include "platform/host.h"

namespace tamsek {

// One command-line job. A name without a Shift-JIS form is refused with a
// message of its own; one that does not fit its area acts as a file that
// cannot be opened. With one name the page takes the source's name,
// and a source read from the standard input writes its page there.
JobOutcome RunNamedJob(const char* input, const char* output) {
  char inputName[kPathRoom];
  char outputName[kPathRoom];
  char missing[8];
  const bool inputFits = host::ArgumentToDos(input, inputName, kPathRoom, &missing);
  if (!inputFits && missing[0] != '\0') {
    ShowNameWithoutShiftJis(input, missing);
    return JobOutcome::kNotWritten;
  }
  bool outputFits;
  if (output != nullptr) {
    outputFits = host::ArgumentToDos(output, outputName, kPathRoom, &missing);
    if (!outputFits && missing[0] != '\0') {
      ShowNameWithoutShiftJis(output, missing);
      return JobOutcome::kNotWritten;
    }
  } else if (inputFits && IsStandardStream(inputName)) {
    outputName[0] = '-';
    outputName[1] = '\0';
    outputFits = true;
  } else {
    outputFits = inputFits && PageNameFromLastDot(inputName, outputName);
  }
  return RunJob(inputFits ? inputName : nullptr, outputFits ? outputName : nullptr);
}

}  // namespace tamsek
