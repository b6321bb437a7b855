// The drives the program sees. z: is the host root. Where the working
// directory cannot be a z: path (a name with no Shift-JIS form that stands
// for the same characters, a '\' in a name, or too long a path), the
// working directory itself is drive c:, as a substituted drive on DOS.
#pragma once

#include <cstddef>

namespace tamsek::host {

// Where the host path of dosPath begins: the host directory of its drive
// ("/" for z: and for a path that begins with '\' or '/'; the working
// directory for c:; nothing for a relative path) into out, len bytes. For
// z:, the leading names that are those of the working directory's own path,
// compared without regard to ASCII case, come out as the host spells them
// and dosPath moves past them; depth counts them. rooted: the path begins
// at the root of a drive. False for a drive that does not exist.
bool StartHostPath(const char*& dosPath, char* out, std::size_t room, std::size_t& len, int& depth, bool& rooted);

}  // namespace tamsek::host
