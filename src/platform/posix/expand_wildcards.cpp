#include "platform/host.h"

namespace tamsek::host {

// The shell has expanded every pattern before the program started.
void ExpandNames(int&, char**&) {}

}  // namespace tamsek::host
