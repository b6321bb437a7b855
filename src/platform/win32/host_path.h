// DOS paths onto Windows: the drives are Windows' own, so a path changes
// only its encoding (Shift-JIS to UTF-16) and '/' becomes '\'. Windows
// already finds names without regard to letter case.
#pragma once

#include <cstddef>

namespace tamsek::host {

// Room for a host path in wchar_t: the program's paths are at most 255 bytes.
inline constexpr std::size_t kHostPathRoom = 1024;

// False when the path does not convert and come back the same, or does not fit.
bool ToHostPath(const char* dosPath, wchar_t* out, std::size_t room);

}  // namespace tamsek::host
