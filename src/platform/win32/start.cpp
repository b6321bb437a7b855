#include "platform/host.h"

namespace tamsek::host {

// The console's handles need nothing at start-up here: a missing one makes
// its reads and writes fail, which the program takes as an empty input and
// lost output; no signal ends the program on a failed write.
void Start() {}

}  // namespace tamsek::host
