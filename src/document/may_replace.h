#pragma once

namespace tamsek {

// Whether a page may be written under `name`: nothing that is a regular
// file stands there (a new file, a device, a FIFO, the standard output), or
// the file there is empty or already a page: its first byte after any
// spaces, tabs, line ends and a UTF-8 byte order mark is '<', or it ends
// with "</HTML>". Any other file (text, data, one that cannot be read) is
// never replaced by a page.
bool MayReplace(const char* name);

}  // namespace tamsek
