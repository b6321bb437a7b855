// DOS paths onto the host: drive z: is the host root, '\' (a single byte,
// not the second byte of a two-byte character) and '/' separate names, each
// name goes from Shift-JIS to UTF-8 and is found without regard to ASCII
// letter case (the exact name first; of several case variants, the one
// first in byte order). A name that is not there is kept as spelled, so a
// new file takes the name the program gave it.
#pragma once

#include <cstddef>

namespace tamsek::host {

// False when the path has another drive, does not convert, or does not fit.
bool ToHostPath(const char* dosPath, char* out, std::size_t room);

}  // namespace tamsek::host

namespace tamsek::host {

// Drops the remembered listings (after the program itself changed a
// directory, whose time stamp may not have moved on).
void ForgetDirectoryListing();

}  // namespace tamsek::host
