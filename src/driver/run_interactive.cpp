#include "driver/run_interactive.h"

#include "platform/host.h"

namespace tamsek {

void RunInteractive() { host::Exit(1); }

}  // namespace tamsek
