// The key source a test or a script set with SetKeySource, for every host:
// while one is set, the host's keyboard is not read at all.
#pragma once

#include "platform/host.h"

namespace tamsek::host {

// The source set, or nullptr for the keyboard.
const KeySource* KeySourceInUse();

}  // namespace tamsek::host
