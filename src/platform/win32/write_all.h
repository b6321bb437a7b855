// One write loop for every handle the program writes: it goes on after a
// partial write.
#pragma once

#include <windows.h>

#include <cstddef>

namespace tamsek::host {

// False at the first write that fails.
inline bool WriteAll(HANDLE h, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}

}  // namespace tamsek::host
