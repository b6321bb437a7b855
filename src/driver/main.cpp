// Program entry: the working directory becomes CurrentDirectory, and the
// number of names chooses the mode.
#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/current_directory.h"
#include "driver/job_names.h"
#include "driver/run_interactive.h"
#include "driver/run_job.h"
#include "driver/usage.h"
#include "platform/host.h"

using namespace tamsek;

int main(int argc, char** argv) {
  host::Start();
  if (!host::GetWorkingDirectory(CurrentDirectory, kCurrentDirectoryRoom)) CurrentDirectory[0] = '\0';
  LowerSingleByteLetters(CurrentDirectory);

  if (argc == 2 && ShowUsageOrVersion(argv[1])) host::Exit(0);
  if (argc != 2 && argc != 3) RunInteractive();

  // A name that does not fit its area acts as a file that cannot be opened.
  char inputName[kPathRoom];
  char outputName[kPathRoom];
  const bool inputFits = host::ArgumentToDos(argv[1], inputName, kPathRoom);
  bool outputFits;
  if (argc == 3) {
    outputFits = host::ArgumentToDos(argv[2], outputName, kPathRoom);
  } else {
    outputFits = inputFits && PageNameFromLastDot(inputName, outputName);
  }

  const bool written = RunJob(inputFits ? inputName : nullptr, outputFits ? outputName : nullptr);

  ConsoleWrite(esc::kWhite);
  ConsoleWrite(esc::kReset);
  ConsoleWrite(esc::kShowCursor);
  host::Exit(written ? 0 : 1);
}
