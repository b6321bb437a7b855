// The directory search: find first / find next in the DOS manner.
#include "platform/host.h"

namespace tamsek::host {

bool FindFirst(const char* /*dosPattern*/, std::uint8_t /*mask*/, FindRecord& /*record*/) { return false; }
bool FindNext(FindRecord& /*record*/) { return false; }

}  // namespace tamsek::host
