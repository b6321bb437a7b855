#pragma once

namespace tamsek {

// One conversion job: load the source, run the four passes, write the page,
// show the report. Everything is told on the console. Returns true when the
// page was written (the exit status of the command-line modes).
bool RunJob(const char* inputName, const char* outputName);

}  // namespace tamsek
