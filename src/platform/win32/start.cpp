#include "platform/host.h"
#include "platform/win32/arguments.h"

namespace tamsek::host {

// The console's handles need nothing at start-up here: a missing one makes
// its reads and writes fail, which the program takes as an empty input and
// lost output; no signal ends the program on a failed write. The arguments
// are matched with the wide command line's.
void Start(int argc, char** argv) { KeepArguments(argc, argv); }

}  // namespace tamsek::host
