// Kernel handles in the int the host interface keeps. Windows gives 32-bit
// significant handles so that 32- and 64-bit processes can share them: a
// handle survives the trip through an int and back (sign-extended).
#pragma once

#include <windows.h>

namespace tamsek::host {

inline int ToInt(HANDLE h) { return static_cast<int>(HandleToLong(h)); }
inline HANDLE ToHandle(int handle) { return LongToHandle(handle); }

}  // namespace tamsek::host
